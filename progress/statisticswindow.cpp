#include "progress/statisticswindow.h"

#include "learning/passchance.h"
#include "progress/examhistorymodel.h"
#include "progress/examtrend.h"
#include "widgets/glyphs.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using progress::ExamRecord;
using progress::TicketState;

namespace {

// The chart's points: dark shades on its white ground.
const QColor kGoodPoint(0x1b, 0x5e, 0x20);
const QColor kBadPoint(0xb7, 0x1c, 0x1c);
// The bars' fill under white text (5.7:1); the desktop's lighter blue
// falls short of 4.5:1.
const QColor kBarFill(0x15, 0x65, 0xc0);
constexpr int kTicketsPerRow = 8;

QString Percent(double share) { return QStringLiteral("%1 %").arg(qRound(share * 100.0)); }

// A label's accessible name is its text unless `name` says otherwise. It
// is named before the text is set: a screen reader hears of it once.
QLabel* PlainLabel(const QString& text, QWidget* parent, const QString& name = {}) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  if (!name.isEmpty()) label->setAccessibleName(name);
  label->setText(text);
  return label;
}

}  // namespace

TStatisticsWindow::TStatisticsWindow(const QString& learnerName,
                                     const progress::LearnerStatistics& statistics, QWidget* parent)
    : QMdiSubWindow(parent) {
  // A window title is plain text whatever the name holds.
  setWindowTitle(kStatisticsTitle + QStringLiteral(" — ") + learnerName);
  setAccessibleName(windowTitle());
  setWindowIcon(WindowIcon());
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setAccessibleName(QStringLiteral("Статистика"));
  auto* page = new QWidget(scroll);
  auto* column = new QVBoxLayout(page);
  column_ = column;
  column->addWidget(
      buildReadiness(statistics.readiness, statistics.passChance, statistics.passHints));
  if (!statistics.tasks.empty()) {
    // The instructor's homework still to do, each with its progress.
    auto* box = new QGroupBox(QStringLiteral("Задания преподавателя"), page);
    auto* rows = new QVBoxLayout(box);
    for (const desk::TaskProgress& task : statistics.tasks) {
      QLabel* line = PlainLabel(desk::TaskLine(task), box);
      tasks_.push_back(line);
      rows->addWidget(line);
    }
    column->addWidget(box);
  }
  column->addWidget(buildTickets(statistics.tickets));
  column->addWidget(buildTopics(statistics.topics));
  column->addWidget(buildExams(statistics.exams), 1);
  scroll->setWidget(page);
  setWidget(scroll);
  textScale_.add(page, 1.15);
  textScale_.add(bankReadiness_, 1.3, true);
  textScale_.add(examReadiness_, 1.3, true);
  for (QLabel* cell : tickets_) textScale_.add(cell, 1.15);
  resize(900, 760);
  // A hidden window has its resize event only when shown.
  applyTextScale();
}

void TStatisticsWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  applyTextScale();
}

void TStatisticsWindow::applyTextScale() {
  if (textScale_.apply(width())) refitText();
}

void TStatisticsWindow::setViewFontSize(int points) {
  textScale_.setViewFontSize(points);
  refitText();
}

void TStatisticsWindow::addPanel(QWidget* panel) { column_->insertWidget(1, panel); }

void TStatisticsWindow::refitText() {
  sizeExamTable();
  // The chart draws its own text, apart from the widgets' fonts.
  QChart* chart = examChart_->chart();
  const double size = std::max(4.0, QApplication::font().pointSizeF() + textScale_.pointOffset()) *
                      1.1 * textScale_.scale();
  const auto sized = [size](QFont font, double factor) {
    font.setPointSizeF(size * factor);
    return font;
  };
  chart->setTitleFont(sized(chart->titleFont(), 1.15));
  chart->legend()->setFont(sized(chart->legend()->font(), 1.0));
  for (QAbstractAxis* axis : chart->axes()) axis->setLabelsFont(sized(axis->labelsFont(), 1.0));
}

void TStatisticsWindow::sizeExamTable() {
  const QFontMetrics metrics = examTable_->fontMetrics();
  examTable_->verticalHeader()->setDefaultSectionSize(metrics.height() + 8);
  QHeaderView* columns = examTable_->horizontalHeader();
  const QFontMetrics headerMetrics = columns->fontMetrics();
  for (int c = 0; c < examTable_->model()->columnCount(); ++c) {
    const QString header = examTable_->model()->headerData(c, Qt::Horizontal).toString();
    columns->resizeSection(c, std::max(metrics.horizontalAdvance(ExamHistoryModel::sampleText(c)),
                                       headerMetrics.horizontalAdvance(header)) +
                                  24);
  }
}

QWidget* TStatisticsWindow::buildReadiness(const progress::Readiness& readiness,
                                           std::optional<double> passChance,
                                           const QStringList& hints) {
  auto* box = new QGroupBox(QStringLiteral("Готовность"), this);
  auto* rows = new QVBoxLayout(box);
  bankReadiness_ = PlainLabel(QStringLiteral("Вопросы с верным последним ответом: %1 из %2 (%3)")
                                  .arg(readiness.bankRight)
                                  .arg(readiness.bankSize)
                                  .arg(Percent(readiness.bankShare())),
                              box);
  examReadiness_ = PlainLabel(readiness.examsCounted
                                  ? QStringLiteral("Сдано экзаменов из последних %1: %2 из %3 (%4)")
                                        .arg(progress::kExamsForReadiness)
                                        .arg(readiness.examsPassed)
                                        .arg(readiness.examsCounted)
                                        .arg(Percent(readiness.examShare()))
                                  : QStringLiteral("Экзаменов еще не было"),
                              box);
  rows->addWidget(bankReadiness_);
  rows->addWidget(examReadiness_);
  if (passChance) {
    passChance_ = PlainLabel(
        QStringLiteral("Вероятность сдать экзамен сегодня: %1").arg(Percent(*passChance)), box);
    auto* how = PlainLabel(learning::PassChanceExplanation(), box,
                           QStringLiteral("Как вычислена вероятность"));
    how->setWordWrap(true);
    rows->addWidget(passChance_);
    if (!hints.isEmpty()) {
      rows->addWidget(PlainLabel(QStringLiteral("Больше всего её поднимет:"), box));
      for (const QString& hint : hints) {
        QLabel* line = PlainLabel(QStringLiteral("• ") + hint, box, hint);
        line->setWordWrap(true);
        rows->addWidget(line);
        passHints_.push_back(line);
      }
    }
    rows->addWidget(how);
  }
  return box;
}

QWidget* TStatisticsWindow::buildTickets(const std::vector<TicketState>& states) {
  auto* box = new QGroupBox(QStringLiteral("Билеты"), this);
  auto* grid = new QGridLayout(box);
  for (size_t i = 0; i < states.size(); ++i) {
    const int ticket = static_cast<int>(i) + 1;
    const QString text = QStringLiteral("Билет %1: %2").arg(ticket).arg(TicketStateText(states[i]));
    QLabel* cell = PlainLabel(QString::number(ticket), box, text);
    cell->setAlignment(Qt::AlignCenter);
    cell->setMinimumSize(44, 30);
    const QColor color = TicketColor(states[i]);
    cell->setStyleSheet(
        color.isValid() ? QStringLiteral("background: %1; color: black; border: 1px solid #606060;")
                              .arg(color.name())
                        : QStringLiteral("background: white; color: black;"
                                         " border: 1px solid #606060;"));
    cell->setToolTip(text);
    grid->addWidget(cell, static_cast<int>(i) / kTicketsPerRow,
                    static_cast<int>(i) % kTicketsPerRow);
    tickets_.push_back(cell);
  }
  return box;
}

QWidget* TStatisticsWindow::buildTopics(const std::vector<progress::TopicShare>& topics) {
  auto* box = new QGroupBox(
      QStringLiteral("Темы: вопросы с верным последним ответом из отвеченных вопросов"), this);
  auto* grid = new QGridLayout(box);
  int row = 0;
  for (const progress::TopicShare& topic : topics) {
    grid->addWidget(PlainLabel(topic.topic, box), row, 0);
    auto* bar = new QProgressBar(box);
    bar->setRange(0, 100);
    bar->setValue(qRound(topic.share() * 100.0));
    const QString shown = topic.answered ? QStringLiteral("%1 (%2 из %3 вопросов)")
                                               .arg(Percent(topic.share()))
                                               .arg(topic.right)
                                               .arg(topic.answered)
                                         : QStringLiteral("нет ответов");
    bar->setFormat(shown);
    QPalette colours = bar->palette();
    colours.setColor(QPalette::Highlight, kBarFill);
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::black);
    bar->setPalette(colours);
    bar->setAccessibleName(topic.topic + QStringLiteral(": ") + shown);
    grid->addWidget(bar, row, 1);
    topicBars_.push_back(bar);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* TStatisticsWindow::buildExams(const std::vector<ExamRecord>& exams) {
  auto* box = new QGroupBox(QStringLiteral("Экзамены"), this);
  auto* column = new QVBoxLayout(box);

  examTable_ = new QTableView(box);
  examTable_->setAccessibleName(QStringLiteral("История экзаменов"));
  // The table hands out its rows a batch at a time; the whole count is here.
  examTable_->setAccessibleDescription(
      QStringLiteral("Всего экзаменов: %1, последние сверху").arg(exams.size()));
  examTable_->setModel(new ExamHistoryModel(exams, examTable_));
  examTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  examTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  examTable_->setWordWrap(false);
  examTable_->horizontalHeader()->setStretchLastSection(true);
  examTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  examTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  examTable_->verticalHeader()->hide();
  sizeExamTable();
  examTable_->setMinimumHeight(140);
  column->addWidget(examTable_);

  // Mistakes of each exam over time; passed ones green, failed ones red.
  // A long history is drawn by day or by week.
  const progress::ExamTrend trend = progress::ExamTrendOf(exams);
  auto* chart = new QChart();
  chart->setTitle(QStringLiteral("Ошибки на экзаменах"));
  auto* line = new QLineSeries(chart);
  auto* passed = new QScatterSeries(chart);
  auto* failed = new QScatterSeries(chart);
  line->setName(progress::TrendLineName(trend.step));
  passed->setName(QStringLiteral("Сдан"));
  failed->setName(QStringLiteral("Не сдан"));
  passed->setColor(kGoodPoint);
  failed->setColor(kBadPoint);
  double most = 3;
  QList<QPointF> all, good, bad;
  for (const progress::TrendPoint& point : trend.points) {
    const QPointF at(static_cast<qreal>(point.atMillis), point.mistakes);
    all << at;
    (point.passed ? good : bad) << at;
    most = std::max(most, point.mistakes);
  }
  line->replace(all);
  passed->replace(good);
  failed->replace(bad);
  for (QAbstractSeries* series :
       {static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(passed),
        static_cast<QAbstractSeries*>(failed)})
    chart->addSeries(series);
  auto* time = new QDateTimeAxis(chart);
  // Several exams often fall on one day: the hour tells them apart.
  const bool each = trend.step == progress::TrendStep::Exam;
  time->setFormat(each ? QStringLiteral("dd.MM HH:mm") : QStringLiteral("dd.MM.yyyy"));
  if (!trend.points.empty()) {
    const qint64 margin = each ? 3600 * 1000 : 24 * 3600 * 1000;
    time->setRange(QDateTime::fromMSecsSinceEpoch(trend.points.front().atMillis - margin),
                   QDateTime::fromMSecsSinceEpoch(trend.points.back().atMillis + margin));
  }
  auto* mistakes = new QValueAxis(chart);
  mistakes->setRange(0, std::ceil(most) + 1);
  mistakes->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(time, Qt::AlignBottom);
  chart->addAxis(mistakes, Qt::AlignLeft);
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(time);
    series->attachAxis(mistakes);
  }
  examChart_ = new QChartView(chart, box);
  examChart_->setAccessibleName(QStringLiteral("График экзаменов"));
  examChart_->setRenderHint(QPainter::Antialiasing);
  examChart_->setMinimumHeight(220);
  column->addWidget(examChart_);
  // Without exams an empty chart would only show a meaningless time axis.
  if (exams.empty()) {
    examTable_->hide();
    examChart_->hide();
    column->addWidget(PlainLabel(QStringLiteral("Экзаменов еще не было."), box));
  }
  return box;
}
