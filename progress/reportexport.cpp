#include "progress/reportexport.h"

#include "platform/contenterror.h"

#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

namespace progress {

namespace {

const QLocale& Russian() {
  static const QLocale locale(QLocale::Russian, QLocale::Russia);
  return locale;
}

QString Percent(double share) { return Russian().toString(share * 100.0, 'f', 1); }

QString Moment(const QDateTime& time) {
  return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                        : QString();
}

// A field quoted when it holds the separator, a quote or a line break. A
// field that starts like a formula is led by an apostrophe, so the
// spreadsheet shows it as text and never evaluates it; a leading Tab or CR
// counts too, since spreadsheets skip it and read the formula behind it.
QString CsvField(QString text) {
  if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
    text.prepend(QLatin1Char('\''));
  if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
      text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    text = QLatin1Char('"') + text + QLatin1Char('"');
  }
  return text;
}

QString CsvLine(const QStringList& fields) {
  QStringList quoted;
  for (const QString& field : fields) quoted << CsvField(field);
  return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

void Fail(const QString& path, const QString& reason) {
  throw platform::ContentError(QStringLiteral("Не удается записать файл %1: %2")
                                   .arg(QFileInfo(path).absoluteFilePath(), reason));
}

}  // namespace

QStringList ReportHeader() {
  return {QStringLiteral("Номер"),
          QStringLiteral("ФИО"),
          QStringLiteral("Вопросов"),
          QStringLiteral("Верных, %"),
          QStringLiteral("Экзамены"),
          QStringLiteral("Последнее занятие"),
          QStringLiteral("Слабая тема"),
          QStringLiteral("Группа"),
          QStringLiteral("Сдаст, %"),
          QStringLiteral("Повторить"),
          QStringLiteral("Задания: выполнено / просрочено / открыто"),
          QStringLiteral("Последний экзамен")};
}

namespace {

QString LastExam(const ReportRow& row) {
  const desk::ExamAttempt* last = row.desk.lastExam();
  return last ? Moment(last->end) + QStringLiteral(" — ") + desk::AttemptVerdict(*last) : QString();
}

}  // namespace

QStringList ReportCells(const ReportRow& row) {
  return {QString::number(row.number),
          row.name,
          QString::number(row.questionsSeen),
          row.answered ? Percent(row.shareRight()) : QString(),
          QStringLiteral("%1 из %2").arg(row.examsPassed).arg(row.examsTaken),
          Moment(row.lastActivity),
          row.weakestTopic,
          row.desk.group,
          row.desk.passChance ? Percent(*row.desk.passChance) : QString(),
          QString::number(row.desk.reviewsDue),
          QStringLiteral("%1 / %2 / %3")
              .arg(row.desk.tally.done)
              .arg(row.desk.tally.late)
              .arg(row.desk.tally.open),
          LastExam(row)};
}

QByteArray ReportCsv(const std::vector<ReportRow>& rows) {
  // The exams go into two numeric columns, so the spreadsheet can sum them.
  QStringList header = ReportHeader();
  header.replace(4, QStringLiteral("Экзаменов сдано"));
  header.insert(5, QStringLiteral("Экзаменов всего"));
  // So do the tasks; the last exam's moment and verdict are two columns.
  const int tasks = static_cast<int>(header.size()) - 2;
  header.replace(tasks, QStringLiteral("Заданий выполнено"));
  header.insert(tasks + 1, QStringLiteral("Заданий просрочено"));
  header.insert(tasks + 2, QStringLiteral("Заданий открыто"));
  header.replace(tasks + 3, QStringLiteral("Последний экзамен"));
  header.insert(tasks + 4, QStringLiteral("Итог последнего экзамена"));
  QString text = CsvLine(header);
  for (const ReportRow& row : rows) {
    QStringList cells = ReportCells(row);
    cells.replace(4, QString::number(row.examsPassed));
    cells.insert(5, QString::number(row.examsTaken));
    cells.replace(tasks, QString::number(row.desk.tally.done));
    cells.insert(tasks + 1, QString::number(row.desk.tally.late));
    cells.insert(tasks + 2, QString::number(row.desk.tally.open));
    const desk::ExamAttempt* last = row.desk.lastExam();
    cells.replace(tasks + 3, last ? Moment(last->end) : QString());
    cells.insert(tasks + 4, last ? desk::AttemptVerdict(*last) : QString());
    text += CsvLine(cells);
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString ReportHtml(const std::vector<ReportRow>& rows, const QDateTime& made) {
  QString html = QStringLiteral(
                     "<html><body><h2>Отчет по ученикам</h2><p>%1</p>"
                     "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>")
                     .arg(Moment(made));
  for (const QString& title : ReportHeader())
    html += QStringLiteral("<th>%1</th>").arg(title.toHtmlEscaped());
  html += QStringLiteral("</tr>");
  for (const ReportRow& row : rows) {
    html += QStringLiteral("<tr>");
    for (const QString& cell : ReportCells(row))
      html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table></body></html>");
}

void WriteReportCsv(const std::vector<ReportRow>& rows, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) Fail(path, file.errorString());
  const QByteArray bytes = ReportCsv(rows);
  if (file.write(bytes) != bytes.size() || !file.commit()) Fail(path, file.errorString());
}

void WriteReportPdf(const std::vector<ReportRow>& rows, const QDateTime& made,
                    const QString& path) {
  // QPrinter cannot say why it failed: the folder is checked first.
  const QFileInfo info(path);
  if (!QFileInfo(info.absolutePath()).isDir() || !QFileInfo(info.absolutePath()).isWritable() ||
      (info.exists() && !info.isWritable()))
    Fail(path, QStringLiteral("нет доступа на запись"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageOrientation(QPageLayout::Landscape);
  QTextDocument document;
  document.setHtml(ReportHtml(rows, made));
  document.print(&printer);
  if (!QFileInfo::exists(path)) Fail(path, QStringLiteral("файл не создан"));
}

}  // namespace progress
