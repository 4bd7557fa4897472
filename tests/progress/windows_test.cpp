#include "platform/testplatform.h"
#include "progress/examhistorymodel.h"
#include "progress/reportexport.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "tests/progress/storefixture.h"
#include "tests/support/contrast.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>

#include <gtest/gtest.h>

namespace {

using namespace progress;
using namespace progress_testing;

TEST(StatisticsWindow, ShowsTheFourPartsAndTheNameAsPlainText) {
  LearnerStatistics s;
  s.tickets[0] = TicketState::Good;
  s.tickets[6] = TicketState::Bad;
  s.topics = {{QStringLiteral("Знаки"), 4, 3}, {QStringLiteral("Разметка"), 0, 0}};
  ExamRecord failed{
      kMorning, kMorning.addSecs(19 * 60 + 5), false, tickets::ExamReason::ThreeMistakes, 3, 10};
  ExamRecord passed{
      kMorning.addDays(1), kMorning.addDays(1).addSecs(600), true, tickets::ExamReason::None, 1, 5};
  s.exams = {failed, passed};
  s.readiness = {800, 200, 2, 1};

  progress::StatisticsWindow window(QStringLiteral("<b>Петров</b>"), s);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Моя статистика — <b>Петров</b>"));
  EXPECT_EQ(window.ticketCell(1)->accessibleName(),
            QStringLiteral("Билет 1: последняя попытка: не больше двух ошибок"));
  EXPECT_TRUE(window.ticketCell(1)->styleSheet().contains(TicketColor(TicketState::Good).name()));
  EXPECT_TRUE(window.ticketCell(7)->styleSheet().contains(TicketColor(TicketState::Bad).name()));
  EXPECT_EQ(window.ticketCell(40)->accessibleName(), QStringLiteral("Билет 40: не решался"));

  ASSERT_EQ(window.topicBars().size(), 2u);
  EXPECT_EQ(window.topicBars()[0]->value(), 75);
  EXPECT_EQ(window.topicBars()[1]->format(), QStringLiteral("нет ответов"));
  // The share is written over the fill and over the empty part alike.
  for (QProgressBar* bar : window.topicBars()) {
    const QPalette& p = bar->palette();
    EXPECT_GE(testing_support::ContrastRatio(p.color(QPalette::Highlight),
                                             p.color(QPalette::HighlightedText)),
              4.5);
    EXPECT_GE(testing_support::ContrastRatio(p.color(QPalette::Base), p.color(QPalette::Text)),
              4.5);
  }

  const QAbstractItemModel* table = window.examTable()->model();
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->index(0, 1).data().toString(), QStringLiteral("сдан"));  // newest first
  EXPECT_EQ(table->index(1, 2).data().toString(), QStringLiteral("три ошибки"));
  EXPECT_EQ(table->index(1, 4).data().toString(), QStringLiteral("19:05"));
  int points = 0;
  for (QAbstractSeries* series : window.examChart()->chart()->series())
    points += static_cast<int>(static_cast<QXYSeries*>(series)->count());
  EXPECT_EQ(points, 4);  // the line's two and one in each verdict's series

  EXPECT_EQ(window.bankReadiness()->text(),
            QStringLiteral("Вопросы с верным последним ответом: 200 из 800 (25 %)"));
  EXPECT_EQ(window.examReadiness()->text(),
            QStringLiteral("Сдано экзаменов из последних 10: 1 из 2 (50 %)"));
}

TEST(StatisticsWindow, NoExamsYetSaysSoInsteadOfAnEmptyChart) {
  LearnerStatistics s;
  s.readiness.bankSize = 800;
  progress::StatisticsWindow window(QStringLiteral("Петров"), s);
  window.show();
  EXPECT_FALSE(window.examChart()->isVisible());
  EXPECT_FALSE(window.examTable()->isVisible());
  bool said = false;
  for (QLabel* label : window.findChildren<QLabel*>())
    said =
        said || (label->text() == QStringLiteral("Экзаменов еще не было.") && label->isVisible());
  EXPECT_TRUE(said);
}

// A long history reaches the table a batch at a time, so that a screen
// reader reading the window reads the latest exams only; the keyboard and
// the scroll bar still reach the oldest.
TEST(StatisticsWindow, ALongHistoryComesABatchAtATimeToTheEnd) {
  constexpr int kExams = 3 * ExamHistoryModel::kRowsPerBatch + 7;
  LearnerStatistics s;
  s.readiness.bankSize = 800;
  for (int i = 0; i < kExams; ++i)
    s.exams.push_back({kMorning.addDays(i), kMorning.addDays(i).addSecs(600), true,
                       tickets::ExamReason::None, i % 3, 0});
  progress::StatisticsWindow window(QStringLiteral("Петров"), s);
  window.show();
  QApplication::processEvents();
  QTableView* table = window.examTable();
  const QAbstractItemModel* model = table->model();
  EXPECT_LT(model->rowCount(), kExams);
  EXPECT_TRUE(table->accessibleDescription().contains(QString::number(kExams)));
  const QString newest = kMorning.addDays(kExams - 1).addSecs(600).toString("dd.MM.yyyy HH:mm");
  EXPECT_EQ(model->index(0, 0).data().toString(), newest);

  table->setFocus();
  for (int step = 0; step < kExams && model->rowCount() < kExams; ++step) {
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
  }
  ASSERT_EQ(model->rowCount(), kExams);
  const QString oldest = kMorning.addSecs(600).toString("dd.MM.yyyy HH:mm");
  EXPECT_EQ(model->index(kExams - 1, 0).data().toString(), oldest);
}

std::vector<ReportRow> SampleRows() {
  ReportRow a;
  a.learner = 11;
  a.number = 3;
  a.name = QStringLiteral("Иванов; Иван \"Ваня\"");
  a.questionsSeen = 120;
  a.answered = 200;
  a.answeredRight = 171;
  a.examsTaken = 4;
  a.examsPassed = 3;
  a.lastActivity = kMorning;
  a.weakestTopic = QStringLiteral("Разметка");
  a.desk.group = QStringLiteral("Группа 12, весна");
  a.desk.passChance = 0.625;
  a.desk.reviewsDue = 7;
  a.desk.tally = {1, 2, 3};
  a.desk.attempts.push_back(
      {11, kMorning.addSecs(-900), kMorning, false, tickets::ExamReason::ThreeMistakes, 3, 0});
  ReportRow b;
  b.learner = 12;
  b.number = 8;
  b.name = QStringLiteral("=HYPERLINK(\"x\")");
  b.questionsSeen = 5;
  b.answered = 5;
  b.answeredRight = 5;
  return {a, b};
}

TEST(ReportExport, CsvOpensInARussianSpreadsheet) {
  const QByteArray csv = ReportCsv(SampleRows());
  ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 4);  // header, two rows, the empty rest after the last CR LF
  EXPECT_EQ(lines[0], QStringLiteral("Номер;ФИО;Вопросов;Верных, %;Экзаменов сдано;"
                                     "Экзаменов всего;Последнее занятие;Слабая тема;Группа;"
                                     "Сдаст, %;Повторить;Заданий выполнено;Заданий просрочено;"
                                     "Заданий открыто;Последний экзамен;Итог последнего экзамена"));
  EXPECT_EQ(lines[1], QStringLiteral("3;\"Иванов; Иван \"\"Ваня\"\"\";120;85,5;3;4;"
                                     "02.03.2026 09:00;Разметка;Группа 12, весна;62,5;7;1;2;3;"
                                     "02.03.2026 09:00;не сдан: три ошибки"));
  EXPECT_EQ(lines[2], QStringLiteral("8;\"'=HYPERLINK(\"\"x\"\")\";5;100,0;0;0;;;;;0;0;0;0;;"));
  EXPECT_TRUE(lines[3].isEmpty());
}

TEST(ReportExport, AFieldThatStartsLikeAFormulaIsText) {
  struct Case {
    QString name;
    QString field;
  };
  const Case cases[] = {
      {QStringLiteral("=1+1"), QStringLiteral("'=1+1")},
      {QStringLiteral("+7 900"), QStringLiteral("'+7 900")},
      {QStringLiteral("-2"), QStringLiteral("'-2")},
      {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
      {QStringLiteral("\t=1+1"), QStringLiteral("'\t=1+1")},
      {QStringLiteral("\r=1+1"), QStringLiteral("\"'\r=1+1\"")},
      {QStringLiteral("Иванов =1"), QStringLiteral("Иванов =1")},
  };
  for (const Case& c : cases) {
    ReportRow row;
    row.number = 1;
    row.name = c.name;
    const QStringList lines =
        QString::fromUtf8(ReportCsv({row}).mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1].section(QLatin1Char(';'), 1, 1), c.field) << c.name.toStdString();
  }
}

class ReportWindowTest : public ::testing::Test {
 protected:
  platform::ScopedTestPlatform platform;
  std::vector<int> opened;
  progress::ReportWindow window{SampleRows(),
                                [this](const ReportRow& row) { opened.push_back(row.learner); }};
  QTemporaryDir dir;
};

TEST_F(ReportWindowTest, SortsByValueAndOpensTheLearnerOfTheRowShown) {
  QAbstractItemModel* model = window.table()->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Иванов; Иван \"Ваня\""));
  window.table()->sortByColumn(3, Qt::DescendingOrder);  // share right: 100 before 85,5
  EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("100,0"));
  window.openRow(0);
  window.table()->setCurrentIndex(model->index(1, 0));
  window.openButton()->click();
  EXPECT_EQ(opened, (std::vector<int>{12, 11}));
}

// A big class reaches the table a batch at a time, as the exam history
// does; sorting orders every learner, and the selected one stays selected.
TEST(ReportWindow, ABigClassComesABatchAtATimeAndSortsWhole) {
  platform::ScopedTestPlatform platform;
  constexpr int kLearners = 90;
  std::vector<ReportRow> rows;
  for (int i = 1; i <= kLearners; ++i) {
    ReportRow row;
    row.learner = 100 + i;
    row.number = i;
    row.name = QStringLiteral("Ученик %1").arg(i);
    rows.push_back(row);
  }
  std::vector<int> opened;
  progress::ReportWindow window(rows,
                                [&opened](const ReportRow& row) { opened.push_back(row.learner); });
  window.show();
  QApplication::processEvents();
  QTableView* table = window.table();
  const QAbstractItemModel* model = table->model();
  EXPECT_LT(model->rowCount(), kLearners);
  EXPECT_TRUE(table->accessibleDescription().contains(QString::number(kLearners)));
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("1"));

  table->setCurrentIndex(model->index(1, 0));  // learner 2
  table->sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(model->index(0, 0).data().toString(), QString::number(kLearners));
  ASSERT_GE(model->rowCount(), kLearners - 1);  // learner 2's row, now near the end
  window.openCurrent();
  EXPECT_EQ(opened, std::vector<int>{102});

  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("отчет.csv"));
  platform->saveFiles = {csv};
  window.csvButton()->click();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), kLearners + 2);  // header, every learner, the empty rest
  EXPECT_TRUE(lines[1].startsWith(QString::number(kLearners) + ';'));
}

TEST_F(ReportWindowTest, SavesCsvAndPdfWhereTheChooserSays) {
  const QString csv = dir.filePath(QStringLiteral("отчет.csv"));
  const QString pdf = dir.filePath(QStringLiteral("отчет.pdf"));
  platform->saveFiles = {csv, pdf, std::nullopt};
  window.csvButton()->click();
  window.pdfButton()->click();
  window.pdfButton()->click();  // cancelled: nothing happens
  QFile csvFile(csv);
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(csvFile.readAll(), ReportCsv(SampleRows()));
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdfFile.read(5).startsWith("%PDF"));
  EXPECT_EQ(platform->saveCaptions.size(), 3u);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(ReportWindowTest, AFileThatCannotBeWrittenIsNamedInABox) {
  const QString missing = dir.filePath(QStringLiteral("нет/отчет.csv"));
  const QString missingPdf = dir.filePath(QStringLiteral("нет/отчет.pdf"));
  platform->saveFiles = {missing, missingPdf};
  window.csvButton()->click();
  window.pdfButton()->click();
  ASSERT_EQ(platform->boxes.size(), 2u);
  EXPECT_TRUE(platform->boxes[0].text.contains(missing)) << platform->boxes[0].text.toStdString();
  EXPECT_TRUE(platform->boxes[1].text.contains(missingPdf));
}

}  // namespace

// Both windows read well full screen: their text grows with the width as
// the tickets window's does, style-sheeted ticket cells included.
TEST(ProgressWindows, TextGrowsWithTheWindow) {
  platform::ScopedTestPlatform platform;
  LearnerStatistics s;
  s.tickets[0] = TicketState::Good;
  s.exams = {{kMorning, kMorning.addSecs(600), true, tickets::ExamReason::None, 0, 0}};
  progress::StatisticsWindow statistics(QStringLiteral("Петров"), s);
  progress::ReportWindow report(SampleRows(), {});
  const auto pixels = [](QWidget* w) { return w->fontInfo().pixelSize(); };
  const std::vector<std::pair<QMdiSubWindow*, std::vector<QWidget*>>> windows{
      {&statistics,
       {statistics.bankReadiness(), statistics.ticketCell(1), statistics.ticketCell(2),
        statistics.examTable()}},
      {&report, {report.table(), report.openButton(), report.csvButton()}}};
  for (const auto& [window, texts] : windows) {
    window->show();
    window->resize(900, 700);
    QApplication::processEvents();
    std::vector<int> small;
    for (QWidget* w : texts) small.push_back(pixels(w));
    window->resize(1900, 1000);
    QApplication::processEvents();
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_GE(pixels(texts[i]), small[i] * 1.4)
          << window->windowTitle().toStdString() << " " << texts[i]->accessibleName().toStdString();
  }
  // The chart's own text grows too.
  const double chartTitle = statistics.examChart()->chart()->titleFont().pointSizeF();
  statistics.resize(900, 700);
  EXPECT_GE(chartTitle, statistics.examChart()->chart()->titleFont().pointSizeF() * 1.4);
}
