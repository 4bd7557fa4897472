#include "progress/statisticswindow.h"

#include "learning/passchance.h"
#include "progress/examhistorymodel.h"
#include "progress/examtrend.h"
#include "widgets/glyphs.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QEvent>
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
// is named before the text is set: a screen reader hears of it once. Its
// text wraps: at a large size of "Вид" no row may be wider than the window.
QLabel* PlainLabel(const QString& text, QWidget* parent, const QString& name = {}) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (!name.isEmpty()) label->setAccessibleName(name);
  label->setText(text);
  return label;
}

// A box whose title wraps as its rows do: a group box's own title never
// does, and a long one would make the window's least width. `rows` takes
// the box's contents under it.
QGroupBox* TitledBox(const QString& title, QWidget* parent, QVBoxLayout*& rows) {
  auto* box = new QGroupBox(parent);
  box->setAccessibleName(title);
  rows = new QVBoxLayout(box);
  QLabel* heading = PlainLabel(title, box);
  // Bold alone: the size follows the window's, as a title's would.
  QFont bold;
  bold.setBold(true);
  heading->setFont(bold);
  rows->addWidget(heading);
  return box;
}

}  // namespace

progress::StatisticsWindow::StatisticsWindow(const QString& learnerName,
                                             const progress::LearnerStatistics& statistics,
                                             QWidget* parent)
    : QMdiSubWindow(parent) {
  // A window title is plain text whatever the name holds.
  setWindowTitle(kStatisticsTitle + QStringLiteral(" — ") + learnerName);
  setAccessibleName(windowTitle());
  setWindowIcon(WindowIcon());
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll_ = scroll;
  scroll->setAccessibleName(QStringLiteral("Статистика"));
  auto* page = new QWidget(scroll);
  auto* column = new QVBoxLayout(page);
  column_ = column;
  column->addWidget(
      buildReadiness(statistics.readiness, statistics.passChance, statistics.passHints));
  if (!statistics.tasks.empty()) {
    // The instructor's homework still to do, each with its progress.
    QVBoxLayout* rows = nullptr;
    QGroupBox* box = TitledBox(QStringLiteral("Задания преподавателя"), page, rows);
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
  // The ticket grid follows the width the page has, not the window's.
  scroll->viewport()->installEventFilter(this);
}

bool progress::StatisticsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) fitRows();
  return QMdiSubWindow::eventFilter(watched, event);
}

void progress::StatisticsWindow::fitRows() {
  reflowTickets();
  // A caption beside a control keeps one line while it takes at most half
  // the page, and wraps beyond.
  const QMargins page = column_->contentsMargins();
  const int half = (scroll_->viewport()->width() - page.left() - page.right()) / 2;
  for (QLabel* label : besideLabels_) {
    if (!label) continue;
    const QMargins margins = label->contentsMargins();
    const int line = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() +
                     margins.left() + margins.right();
    // Wrapped, it still takes its half: a row's stretch would squeeze it.
    label->setWordWrap(line > half);
    label->setMinimumWidth(line > half ? half : 0);
  }
}

void progress::StatisticsWindow::reflowTickets() {
  if (tickets_.empty()) return;
  // What the viewport leaves for the cells: the page's margins, the box's
  // frame and the grid's own.
  const QMargins page = column_->contentsMargins();
  const QWidget* box = tickets_.front()->parentWidget();
  const QMargins rows = box->layout()->contentsMargins();
  const QMargins grid = ticketGrid_->contentsMargins();
  const int room = scroll_->viewport()->width() - page.left() - page.right() -
                   (box->width() - box->contentsRect().width()) - rows.left() - rows.right() -
                   grid.left() - grid.right();
  int cell = 0;
  for (const QLabel* label : tickets_) cell = std::max(cell, label->sizeHint().width());
  const int spacing = std::max(0, ticketGrid_->horizontalSpacing());
  const int perRow = std::clamp((room + spacing) / std::max(1, cell + spacing), 1, kTicketsPerRow);
  if (perRow == ticketsPerRow_) return;
  ticketsPerRow_ = perRow;
  for (QLabel* label : tickets_) ticketGrid_->removeWidget(label);
  for (size_t i = 0; i < tickets_.size(); ++i)
    ticketGrid_->addWidget(tickets_[i], static_cast<int>(i) / perRow, static_cast<int>(i) % perRow);
}

void progress::StatisticsWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  applyTextScale();
}

void progress::StatisticsWindow::applyTextScale() {
  if (textScale_.apply(width())) refitText();
}

void progress::StatisticsWindow::setViewFontSize(int points) {
  textScale_.setViewFontSize(points);
  refitText();
}

void progress::StatisticsWindow::addPanel(QWidget* panel) {
  // Its captions beside a control wrap like the window's own.
  for (QLabel* label : panel->findChildren<QLabel*>())
    if (!label->wordWrap()) besideLabels_.push_back(label);
  column_->insertWidget(1, panel);
  fitRows();
}

void progress::StatisticsWindow::refitText() {
  sizeExamTable();
  fitRows();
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
  // Room for the plot between its title, legend and axes at any size of
  // the text: too little, and the chart writes "…" for every label.
  examChart_->setMinimumHeight(
      std::max(220, QFontMetrics(sized(chart->titleFont(), 1.0)).height() * 12));
}

void progress::StatisticsWindow::sizeExamTable() {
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

QWidget* progress::StatisticsWindow::buildReadiness(const progress::Readiness& readiness,
                                                    std::optional<double> passChance,
                                                    const QStringList& hints) {
  QVBoxLayout* rows = nullptr;
  QGroupBox* box = TitledBox(QStringLiteral("Готовность"), this, rows);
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

QWidget* progress::StatisticsWindow::buildTickets(const std::vector<TicketState>& states) {
  QVBoxLayout* rows = nullptr;
  QGroupBox* box = TitledBox(QStringLiteral("Билеты"), this, rows);
  auto* grid = new QGridLayout();
  rows->addLayout(grid);
  ticketGrid_ = grid;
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
    cell->setWordWrap(false);  // a number
    grid->addWidget(cell, static_cast<int>(i) / kTicketsPerRow,
                    static_cast<int>(i) % kTicketsPerRow);
    tickets_.push_back(cell);
  }
  ticketsPerRow_ = kTicketsPerRow;
  return box;
}

QWidget* progress::StatisticsWindow::buildTopics(const std::vector<progress::TopicShare>& topics) {
  QVBoxLayout* rows = nullptr;
  QGroupBox* box =
      TitledBox(QStringLiteral("Темы: вопросы с верным последним ответом из отвеченных вопросов"),
                this, rows);
  auto* grid = new QGridLayout();
  rows->addLayout(grid);
  int row = 0;
  for (const progress::TopicShare& topic : topics) {
    QLabel* name = PlainLabel(topic.topic, box);
    name->setWordWrap(false);
    besideLabels_.push_back(name);
    grid->addWidget(name, row, 0);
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

QWidget* progress::StatisticsWindow::buildExams(const std::vector<ExamRecord>& exams) {
  QVBoxLayout* column = nullptr;
  QGroupBox* box = TitledBox(QStringLiteral("Экзамены"), this, column);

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
