#include "desk/sheet.h"

#include "desk/deskreport.h"
#include "platform/contenterror.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace desk {

namespace {

constexpr qreal kMarginMm = 15.0;
constexpr int kResolution = 300;   // dots per inch of the PDF's layout
constexpr qreal kFooterLines = 2;  // room for the page number
// A picture takes at most this share of the text's height.
constexpr qreal kPictureHeightShare = 0.35;

QString Html(const QString& text) { return text.toHtmlEscaped(); }

QString Day(const QDate& day) { return day.toString(QStringLiteral("dd.MM.yyyy")); }

QString PeriodText(const Period& period) {
  if (!period.bounded()) return QStringLiteral("всё время");
  if (!period.from.isValid()) return QStringLiteral("по %1").arg(Day(period.to));
  if (!period.to.isValid()) return QStringLiteral("с %1").arg(Day(period.from));
  return QStringLiteral("с %1 по %2").arg(Day(period.from), Day(period.to));
}

QString Percent(double share) {
  static const QLocale russian(QLocale::Russian, QLocale::Russia);
  return russian.toString(share * 100.0, 'f', 1) + QStringLiteral(" %");
}

QString Line(const QString& label, const QString& value) {
  return QStringLiteral("<p><b>%1:</b> %2</p>").arg(Html(label), Html(value));
}

QUrl PictureUrl(size_t i) { return QUrl(QStringLiteral("sheet-picture:%1").arg(i)); }

// The picture's size on the page: never larger than it is on the screen
// nor than the box, one scale for both sides.
QSizeF Fitted(const QSize& picture, const QSizeF& box) {
  const qreal scale =
      std::min({1.0, box.width() / picture.width(), box.height() / picture.height()});
  return {std::floor(picture.width() * scale), std::floor(picture.height() * scale)};
}

QString SheetHtml(const Sheet& sheet, const QSizeF& pictureBox) {
  QString html = QStringLiteral("<html><body><h1>Лист ученика</h1>");
  html +=
      Line(QStringLiteral("Ученик"), QStringLiteral("%1 (№ %2)").arg(sheet.name).arg(sheet.number));
  if (!sheet.group.isEmpty()) html += Line(QStringLiteral("Группа"), sheet.group);
  html += Line(QStringLiteral("Период"), PeriodText(sheet.period));
  html +=
      Line(QStringLiteral("Составлен"), sheet.made.toString(QStringLiteral("dd.MM.yyyy HH:mm")));

  html += QStringLiteral("<h2>Показатели</h2>");
  html += Line(QStringLiteral("Вопросов пройдено"), QString::number(sheet.questionsSeen));
  html += Line(QStringLiteral("Ответов"),
               sheet.answered ? QStringLiteral("%1, верных %2 (%3)")
                                    .arg(sheet.answered)
                                    .arg(sheet.right)
                                    .arg(Percent(double(sheet.right) / sheet.answered))
                              : QStringLiteral("нет"));
  html += Line(QStringLiteral("Экзамены"),
               QStringLiteral("сдано %1 из %2").arg(sheet.examsPassed).arg(sheet.examsTaken));
  html += Line(QStringLiteral("Вероятность сдать экзамен сегодня"),
               sheet.passChance ? Percent(*sheet.passChance) : QStringLiteral("не рассчитана"));
  html += Line(QStringLiteral("Повторить сегодня"), QString::number(sheet.reviewsDue));
  const TaskTally tally = Tally(sheet.tasks);
  html += Line(QStringLiteral("Задания"), QStringLiteral("выполнено %1, просрочено %2, открыто %3")
                                              .arg(tally.done)
                                              .arg(tally.late)
                                              .arg(tally.open));
  if (!sheet.tasks.empty()) {
    html += QStringLiteral("<ul>");
    for (const TaskProgress& task : sheet.tasks)
      html += QStringLiteral("<li>%1</li>").arg(Html(TaskLine(task)));
    html += QStringLiteral("</ul>");
  }

  html += QStringLiteral("<h2>Попытки экзамена</h2>");
  if (sheet.attempts.empty()) {
    html += QStringLiteral("<p>Экзаменов не было.</p>");
  } else {
    html += QStringLiteral(
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
        "<tr><th>Дата</th><th>Время</th><th>Ошибок</th><th>Итог</th></tr>");
    for (const ExamAttempt& a : sheet.attempts) {
      const qint64 used = std::max<qint64>(0, a.secondsUsed());
      html += QStringLiteral("<tr><td>%1</td><td>%2:%3</td><td>%4</td><td>%5</td></tr>")
                  .arg(a.end.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")))
                  .arg(used / 60)
                  .arg(used % 60, 2, 10, QLatin1Char('0'))
                  .arg(a.mistakes)
                  .arg(Html(AttemptVerdict(a)));
    }
    html += QStringLiteral("</table>");
  }

  html += QStringLiteral("<h2>Вопросы с ошибками</h2>");
  if (sheet.wrong.empty()) html += QStringLiteral("<p>Неверно отвеченных вопросов нет.</p>");
  for (size_t i = 0; i < sheet.wrong.size(); ++i) {
    const SheetQuestion& q = sheet.wrong[i];
    html += QStringLiteral("<h3>Билет %1, вопрос %2</h3><p>%3</p>")
                .arg(q.ticket)
                .arg(q.number)
                .arg(Html(q.text));
    if (!q.picture.isNull()) {
      const QSizeF size = Fitted(q.picture.size(), pictureBox);
      html += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                  .arg(PictureUrl(i).toString())
                  .arg(size.width())
                  .arg(size.height());
    }
    html += Line(QStringLiteral("Ваш ответ"), q.chosen.isEmpty() ? QStringLiteral("—") : q.chosen);
    html += Line(QStringLiteral("Правильный ответ"), q.right);
    if (!q.explanation.isEmpty()) html += Line(QStringLiteral("Пояснение"), q.explanation);
  }
  return html + QStringLiteral("</body></html>");
}

void Fail(const QString& path, const QString& reason) {
  throw platform::ContentError(QStringLiteral("Не удается записать файл %1: %2")
                                   .arg(QFileInfo(path).absoluteFilePath(), reason));
}

}  // namespace

QString SheetFileName(const Sheet& sheet) {
  static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  QString name = sheet.name;
  name.replace(unsafe, QStringLiteral("_"));
  return QStringLiteral("Лист ученика — %1.pdf").arg(name.simplified().left(80));
}

int PaintSheet(QPagedPaintDevice& device, const Sheet& sheet) {
  device.setPageSize(QPageSize(QPageSize::A4));
  device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                        QPageLayout::Millimeter);
  const QRect text = device.pageLayout().paintRectPixels(device.logicalDpiX());
  QPainter painter;
  if (!painter.begin(&device)) return 0;

  QTextDocument document;
  document.documentLayout()->setPaintDevice(&device);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10.0);
  document.setDefaultFont(font);
  QTextOption option = document.defaultTextOption();
  // A word longer than the line (a long name) is broken, never cut.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document.setDefaultTextOption(option);
  const qreal footer = kFooterLines * QFontMetricsF(font, &device).height();
  const QSizeF page(text.width(), text.height() - footer);
  document.setPageSize(page);
  document.setDocumentMargin(0);
  for (size_t i = 0; i < sheet.wrong.size(); ++i)
    if (!sheet.wrong[i].picture.isNull())
      document.addResource(QTextDocument::ImageResource, PictureUrl(i), sheet.wrong[i].picture);
  // The text layout scales a picture's size by the device's dots per inch
  // over the screen's 96: the box is given in those units.
  const qreal toDocument = 96.0 / device.logicalDpiY();
  document.setHtml(SheetHtml(
      sheet, {page.width() * toDocument, page.height() * kPictureHeightShare * toDocument}));

  const int pages = document.pageCount();
  for (int p = 0; p < pages; ++p) {
    if (p > 0) device.newPage();
    painter.save();
    painter.translate(0, -p * page.height());
    // What begins the next page starts on this one's last dot: left out.
    const QRectF shown(0, p * page.height(), page.width(), page.height() - 1);
    painter.setClipRect(shown);
    document.drawContents(&painter, shown);
    painter.restore();
    painter.setFont(font);
    painter.drawText(QRectF(0, text.height() - footer, page.width(), footer),
                     Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Страница %1 из %2").arg(p + 1).arg(pages));
  }
  painter.end();
  return pages;
}

void WriteSheetPdf(const Sheet& sheet, const QString& path) {
  const QFileInfo info(path);
  if (!QFileInfo(info.absolutePath()).isDir() || !QFileInfo(info.absolutePath()).isWritable() ||
      (info.exists() && !info.isWritable()))
    Fail(path, QStringLiteral("нет доступа на запись"));
  {
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setTitle(QStringLiteral("Лист ученика — %1").arg(sheet.name));
    writer.setCreator(QStringLiteral("Зорбан"));
    if (PaintSheet(writer, sheet) == 0) Fail(path, QStringLiteral("файл не создан"));
  }
  if (!QFileInfo::exists(path)) Fail(path, QStringLiteral("файл не создан"));
}

}  // namespace desk
