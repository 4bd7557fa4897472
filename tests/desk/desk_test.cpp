// The instructor's desk: homework's progress, the report's rows over a real
// store, and the report window through the main window.

#include "desk/deskreport.h"
#include "desk/homework.h"
#include "platform/notices.h"
#include "progress/deskrows.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "tests/progress/storefixture.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/support/freshcopy.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketswindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace desk;
using namespace progress_testing;

// Homework arithmetic is checked first on hand-made work lists, then the report's rows on a store
// filled with dated events, then the same figures through the menus and widgets of a main window.
// The cases turn on the order of work and task: work counts towards a task from the moment the
// task is set. The store tests therefore date their events around kMorning, and the window tests
// push the platform's clock on between a learner's work, the setting of a task and the work that
// should meet it.
const QDate kToday = kMorning.date();

// The task names no learner, which makes it a task for everyone. It is set at kMorning and falls
// due three days later unless told otherwise. `amount` matters to the exam tasks; the other kinds
// take their total from the items or from the reviews due.
Homework Task(TaskKind kind, QStringList items, int amount = 0, int dueInDays = 3) {
  Homework task;
  task.kind = kind;
  task.items = std::move(items);
  task.amount = amount;
  task.setAt = kMorning.toUTC();
  task.due = kToday.addDays(dueInDays);
  return task;
}

// One set of work serves the whole table. It lies a minute to either side of kMorning, the moment
// Task() sets as the start, so `before` must be left out and `after` counted. Ticket 3 was solved
// before and ticket 7 after, hence 1 of 2 for the pair.
TEST(Homework, ProgressCountsOnlyWorkDoneSinceTheTaskWasSet) {
  const qint64 before = kMorning.addSecs(-60).toMSecsSinceEpoch();
  const qint64 after = kMorning.addSecs(60).toMSecsSinceEpoch();
  LearnerWork work;
  work.goodTickets = {{3, before}, {7, after}};
  work.rightAnswers = {{"q1", after}, {"q2", before}, {"q3", after}};
  work.passedExams = {before, after};
  work.reviewsDue = 4;
  // q2 stands under both topics. Together they hold q1, q2 and q3, a total of 3 and not 4, of
  // which q1 and q3 were answered since the task.
  const TopicQuestions topics{{"Знаки", {"q1", "q2"}}, {"Разметка", {"q2", "q3"}}};
  struct Case {
    const char* what;
    Homework task;
    QDate today;
    int done, total;
    TaskState state;
  };
  // Two cases move today past the due date of kToday + 3. At +4 the unfinished tickets are Late,
  // while at +9 the solved ticket is still Done: finished work outranks a passed date. A task with
  // nothing in it, 0 of 0, is Done as well.
  const Case cases[] = {
      {"a ticket solved before the task", Task(TaskKind::Tickets, {"3", "7"}), kToday, 1, 2,
       TaskState::Open},
      {"the date passed", Task(TaskKind::Tickets, {"3", "7"}), kToday.addDays(4), 1, 2,
       TaskState::Late},
      {"every ticket solved", Task(TaskKind::Tickets, {"7"}), kToday.addDays(9), 1, 1,
       TaskState::Done},
      {"a question of two topics counts once", Task(TaskKind::Topics, {"Знаки", "Разметка"}),
       kToday, 2, 3, TaskState::Open},
      {"an unknown topic holds nothing", Task(TaskKind::Topics, {"Нет такой"}), kToday, 0, 0,
       TaskState::Done},
      {"exams passed since", Task(TaskKind::Exams, {}, 2), kToday, 1, 2, TaskState::Open},
      {"reviews still due", Task(TaskKind::Review, {}), kToday, 0, 4, TaskState::Open},
      {"questions", Task(TaskKind::Questions, {"q1", "q3"}), kToday, 2, 2, TaskState::Done},
  };
  for (const Case& c : cases) {
    const TaskProgress p = HomeworkProgress(c.task, work, topics, c.today);
    EXPECT_EQ(p.done, c.done) << c.what;
    EXPECT_EQ(p.total, c.total) << c.what;
    EXPECT_EQ(p.state, c.state) << c.what;
  }
  // Reviews have no start date to compare with: the total is what is due now, so the task is done
  // as soon as that reaches zero.
  work.reviewsDue = 0;
  EXPECT_EQ(HomeworkProgress(Task(TaskKind::Review, {}), work, topics, kToday).state,
            TaskState::Done);
}

TEST(Homework, TicketNumbersAreReadOrRefused) {
  // Comma, semicolon and space all separate numbers, and the second 3 is dropped while the order
  // of first mention stays.
  EXPECT_EQ(ParseTickets(QStringLiteral("3, 7;12 3"), 40), (QStringList{"3", "7", "12"}));
  // One bad entry refuses the whole list: "3, x" does not come back as ticket 3 alone. 0 and 41
  // lie just outside the range 1 to 40.
  for (const char* bad : {"", "0", "41", "3, x", "-2"})
    EXPECT_FALSE(ParseTickets(QString::fromUtf8(bad), 40)) << bad;
}

// The report's rows on a real store: groups, the period, every attempt.
class DeskRows : public BothDrivers {};

// Ivanov has work on the first day and three days later, Petrov an exam on the first day. The
// first report takes everything, the second is narrowed by day and group, so the later answer and
// exam must drop out of it.
TEST_P(DeskRows, APeriodAndAGroupNarrowTheRowsAndEveryAttemptIsListed) {
  auto store = file.open();
  ASSERT_TRUE(store->canWrite()) << store->fault().toStdString();
  const int ivanov = *store->addRegistration(1, QStringLiteral("Иванов"), kMorning);
  const int petrov = *store->addRegistration(2, QStringLiteral("Петров"), kMorning);
  store->recordAnswer(ivanov, Answer(QStringLiteral("q1"), true));
  store->recordAnswer(ivanov, Answer(QStringLiteral("q2"), false, 60 * 24 * 3));  // 3 days on
  store->recordSet(ivanov, Exam(false, 5, 3));
  // One mistake, but broken off: the verdict must come from the reason and not from the number of
  // mistakes.
  TicketSetEvent left = Exam(false, 60 * 24 * 3, 1);
  left.reason = tickets::ExamReason::Interrupted;
  store->recordSet(ivanov, left);
  store->recordSet(petrov, Exam(true, 10));
  // The recorded events are flushed before the desk's tables are written and the report is read,
  // so that the rows do not depend on events still waiting.
  ASSERT_TRUE(store->flush());
  QSqlError error;
  // The spaces around the name are deliberate: the group must come back trimmed.
  ASSERT_TRUE(WriteGroup(store->database(), ivanov, QStringLiteral(" Группа 12, весна "), &error))
      << error.text().toStdString();
  Homework task = Task(TaskKind::Exams, {}, 1);
  // Task() would set it at kMorning itself. An hour earlier puts it ahead of the recorded exams,
  // so Petrov's pass counts.
  task.setAt = kMorning.addSecs(-3600).toUTC();
  ASSERT_TRUE(AddHomework(store->database(), task, &error)) << error.text().toStdString();

  const progress::QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
                                       {QStringLiteral("q2"), 1, {QStringLiteral("Знаки")}}};
  ASSERT_TRUE(testing_support::AwaitFreshCopy(*store));
  // The empty filter sets neither period nor group, so both learners come back, Ivanov first.
  auto rows = progress::DeskReportRows(*store, bank, {}, kToday);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].desk.group, QStringLiteral("Группа 12, весна"));
  // Attempts stand oldest first: the exam failed by three mistakes, then the interrupted one,
  // which is also what lastExam() gives.
  ASSERT_EQ(rows[0].desk.attempts.size(), 2u);
  EXPECT_EQ(AttemptVerdict(rows[0].desk.attempts[0]), QStringLiteral("не сдан: три ошибки"));
  EXPECT_EQ(AttemptVerdict(*rows[0].desk.lastExam()), QStringLiteral("не сдан: экзамен прерван"));
  EXPECT_EQ(rows[0].desk.attempts[0].secondsUsed(), 15 * 60);
  EXPECT_EQ(rows[0].desk.tally.open, 1);  // no exam passed
  EXPECT_EQ(rows[1].desk.tally.done, 1);  // the task for everyone: Petrov passed
  EXPECT_EQ(rows[1].number, 2);
  EXPECT_FALSE(rows[1].desk.passChance);  // read apart

  // The first day only, Ivanov's group in other letters.
  rows = progress::DeskReportRows(*store, bank,
                                  {{kToday, kToday}, QStringLiteral("группа 12, ВЕСНА")}, kToday);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, QStringLiteral("Иванов"));
  // q2 was answered three days on, outside the period, which leaves q1 and its right answer. The
  // interrupted exam drops out the same way.
  EXPECT_EQ(rows[0].answered, 1);
  EXPECT_EQ(rows[0].answeredRight, 1);
  EXPECT_EQ(rows[0].examsTaken, 1);
  ASSERT_EQ(rows[0].desk.attempts.size(), 1u);

  // An empty group takes the learner out of it.
  ASSERT_TRUE(WriteGroup(store->database(), ivanov, QString(), &error));
  // Ivanov was the one learner with a group, so clearing it must leave no entry at all, not one
  // with an empty name.
  EXPECT_TRUE(ReadGroups(store->database()).empty());
}

INSTANTIATE_FOR_BOTH_DRIVERS(DeskRows);

// A desk table that cannot be read (as on a server whose roles an older
// program set up) costs the report its desk's figures, never the rows or
// the recording.
TEST(DeskRowsFault, AnUnreadableDeskTableLeavesTheRowsAndTheStoreWriting) {
  StoreFile file;
  auto store = file.open();
  const int learner = *store->addRegistration(1, QStringLiteral("Иванов"), kMorning);
  ASSERT_TRUE(store->recordAnswer(learner, Answer(QStringLiteral("q1"), true)));
  ASSERT_TRUE(store->flush());
  // The table goes after the flush, so the answer is already stored and the report has something
  // to show despite the fault.
  ASSERT_TRUE(QSqlQuery(store->database()).exec(QStringLiteral("DROP TABLE homework")));
  QString fault;
  const auto rows = progress::DeskReportRows(*store, {}, {}, kToday, &fault);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].answered, 1);
  EXPECT_TRUE(fault.contains(QStringLiteral("homework"))) << fault.toStdString();
  // The learner's side takes the same fault as having no open tasks.
  EXPECT_TRUE(progress::OpenTasks(*store, learner, {}, kToday).empty());
  EXPECT_TRUE(store->canWrite());
}

// The report window of the main window, on a real store fed by the
// tickets window.
class DeskWindow : public ::testing::Test {
 protected:
  // The user list and the ticket bank are written before the main window is built on them.
  // Positions in the list are the log-in numbers: 0 the instructor, 1 Ivanov, 2 Petrov.
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов Иван"),
                         QStringLiteral("Петров Петр")},
                        1, 1);
    tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
    window = std::make_unique<TRalver>();
  }
  void TearDown() override {
    // The window goes first, so that whatever it saves while closing is cleared too and does not
    // reach the next test.
    window.reset();
    testing_support::ClearSettings();
  }
  // The number must be in the tree's files before the notices arrive, and the notices come in this
  // order. Logging in over a running session is allowed, and ends that session.
  void logIn(int number) {
    tree.writeNumbers(number, 1);
    window->receiveNotice(platform::UM_NUMBERACCEPTED);
    window->receiveNotice(platform::UM_LOGINOK);
  }
  // Answer 1 is right; the questions `wrong` get answer 2.
  void solveTicket(int ticket, std::initializer_list<int> wrong = {}) {
    window->TicketByNumber1->trigger();
    tickets::TicketsWindow* tickets = window->TicketsWindow;
    tickets->startTicket(ticket);
    for (int number = 1; number <= 20; ++number) {
      tickets->answer(std::find(wrong.begin(), wrong.end(), number) != wrong.end() ? 2 : 1);
      tickets->goOn();
    }
  }
  // Logs in as the instructor, so an earlier report is closed and its pointer must not be used
  // again. Gives null if the newest subwindow is not a report; callers assert on it.
  progress::ReportWindow* openReport() {
    logIn(0);
    // The script waits in the queue before the menu command, because the password is asked for
    // while trigger() runs.
    tree.platform().dialogs.push_back(
        testing_support::EnterInstructorPassword({QStringLiteral("пароль учителя")}));
    window->LearnersReport1->trigger();
    return qobject_cast<progress::ReportWindow*>(window->MdiArea()->subWindowList().last());
  }
  // Columns read below: 1 the name, 7 the group, 8 the chance of passing, 10 the homework, 11 the
  // last exam. In column 10 the first number counts done tasks and the last open ones, so "1 / 0 /
  // 1" is one done and one open.
  QString cell(progress::ReportWindow* report, int row, int column) {
    return report->table()->model()->index(row, column).data().toString();
  }

  // Declared before the window, so the tree outlives it.
  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> window;
};

TEST_F(DeskWindow, GroupsFilterTheReportAndHomeworkIsDoneByTheLearnersWork) {
  logIn(1);
  window->TicketExam1->trigger();
  window->TicketsWindow->answer(1);
  // The Yes must be ready before the next command, which leaves the running exam.
  tree.platform().answers = {platform::Answer::Yes};
  window->TicketTopics1->trigger();  // the exam left: "экзамен прерван"
  logIn(2);
  solveTicket(1);

  // An hour passes between Petrov's ticket and the tasks set below. Without it his earlier
  // solution would not clearly lie before them.
  tree.platform().now = tree.platform().now.addSecs(3600);
  progress::ReportWindow* report = openReport();
  ASSERT_TRUE(report);
  ASSERT_EQ(report->table()->model()->rowCount(), 2);
  EXPECT_TRUE(cell(report, 0, 11).endsWith(QStringLiteral("не сдан: экзамен прерван")));
  // Selecting a row fills the attempt list and decides whose group the group button writes.
  report->table()->setCurrentIndex(report->table()->model()->index(0, 0));
  ASSERT_EQ(report->attemptList()->count(), 1);
  EXPECT_TRUE(
      report->attemptList()->item(0)->text().endsWith(QStringLiteral("не сдан: экзамен прерван")));

  report->groupEdit()->setText(QStringLiteral("Группа 12, весна"));
  report->groupButton()->click();
  EXPECT_EQ(cell(report, 0, 7), QStringLiteral("Группа 12, весна"));
  report->groupFilter()->setText(QStringLiteral("Группа 12, весна"));
  report->filterButton()->click();
  ASSERT_EQ(report->table()->model()->rowCount(), 1);
  EXPECT_EQ(cell(report, 0, 1), QStringLiteral("Иванов Иван"));

  // Ticket 1 for everyone: Petrov solved it before, so it is open for both.
  report->groupFilter()->clear();
  report->filterButton()->click();
  report->taskLearner()->setCurrentIndex(1);
  report->taskItems()->setText(QStringLiteral("1"));
  report->taskButton()->click();
  EXPECT_EQ(cell(report, 0, 10), QStringLiteral("0 / 0 / 1"));
  EXPECT_EQ(cell(report, 1, 10), QStringLiteral("0 / 0 / 1"));
  // A ticket out of the bank and a topic it lacks are refused with a box;
  // a topic in other letters is the bank's.
  tree.platform().clearBoxes();
  report->taskItems()->setText(QStringLiteral("41"));
  report->taskButton()->click();
  report->taskKind()->setCurrentIndex(1);  // "Темы"
  report->taskItems()->setText(QStringLiteral("знаки; Разметка; Светофоры"));
  report->taskButton()->click();
  // The known topics in the refused list are not kept as a smaller task: the tally below stays at
  // 1. The box names just the topic that is missing.
  EXPECT_EQ(tree.platform().boxTexts(),
            (QStringList{QStringLiteral("Укажите номера билетов от 1 до 40 через запятую."),
                         QStringLiteral("Таких тем в билетах нет: Светофоры.")}));
  EXPECT_EQ(cell(report, 0, 10), QStringLiteral("0 / 0 / 1"));
  report->taskItems()->setText(QStringLiteral("знаки"));
  report->taskButton()->click();
  EXPECT_EQ(cell(report, 0, 10), QStringLiteral("0 / 0 / 2"));
  report->taskKind()->setCurrentIndex(0);

  // The learners see their open tasks beside the grid and in their statistics.
  tree.platform().now = tree.platform().now.addSecs(3600);
  const QString due = report->taskDue()->date().toString(QStringLiteral("dd.MM.yyyy"));
  const QString line = QStringLiteral("Билет 1 — до %1: 0 из 1").arg(due);
  logIn(1);  // the report closes with the session
  window->TicketByNumber1->trigger();
  // The task was typed as "знаки" but shows the bank's spelling. The total is 20 because each of
  // the two tickets holds ten questions of this topic.
  const QString topic = QStringLiteral("Тема «Знаки» — до %1: 0 из 20").arg(due);
  ASSERT_EQ(window->TicketsWindow->taskList()->count(), 2);
  EXPECT_EQ(window->TicketsWindow->taskList()->item(0)->text(), line);
  EXPECT_EQ(window->TicketsWindow->taskList()->item(1)->text(), topic);
  EXPECT_TRUE(window->TicketsWindow->taskList()->isVisibleTo(window->TicketsWindow));
  window->MyStatistics1->trigger();
  auto* mine = qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->subWindowList().last());
  ASSERT_TRUE(mine);
  ASSERT_EQ(mine->taskLines().size(), 2u);
  EXPECT_EQ(mine->taskLines()[0]->text(), line);
  logIn(2);
  // The same ticket as before, now solved after the task was set: the ticket task is met, and its
  // ten questions of "Знаки" bring the topic to 10 of 20.
  solveTicket(1);
  window->TicketsWindow->showTicketGrid();
  ASSERT_EQ(window->TicketsWindow->taskList()->count(), 1);  // the ticket is done
  EXPECT_EQ(window->TicketsWindow->taskList()->item(0)->text(),
            QStringLiteral("Тема «Знаки» — до %1: 10 из 20").arg(due));
  window->MyStatistics1->trigger();
  mine = qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->subWindowList().last());
  ASSERT_TRUE(mine && mine->passChance());
  const QString own = mine->passChance()->text();  // "… сегодня: 37 %"

  report = openReport();
  ASSERT_TRUE(report);
  // Petrov's ticket 1 holds questions 1-10 of "Знаки", of the 20 the bank has.
  EXPECT_EQ(cell(report, 0, 10), QStringLiteral("0 / 0 / 2"));
  EXPECT_EQ(cell(report, 1, 10), QStringLiteral("1 / 0 / 1"));
  // The chance of passing comes apart, and is the one "Моя статистика" gives.
  window->Progress->finishBackgroundReads();
  const QString chance = cell(report, 1, 8);
  ASSERT_FALSE(chance.isEmpty());
  // The report gives the chance with a decimal comma, the statistics a whole percent. So "36,6"
  // becomes 36.6, is rounded to 37 and must match ": 37 %". The copy is there because replace()
  // changes the string in place.
  EXPECT_TRUE(own.endsWith(
      QStringLiteral(": %1 %").arg(qRound(QString(chance).replace(',', '.').toDouble()))))
      << own.toStdString() << " / " << chance.toStdString();
}

// The chance of passing read apart finds its report gone: it is dropped.
TEST_F(DeskWindow, AChanceThatComesAfterItsReportClosedIsDropped) {
  logIn(1);
  solveTicket(1);
  QPointer<progress::ReportWindow> report = openReport();
  ASSERT_TRUE(report);
  // Deleted while its chance may still be on the way: finishing the reads must then neither touch
  // the dead window nor bring one back.
  delete report.data();
  window->Progress->finishBackgroundReads();
  EXPECT_FALSE(report);
  report = openReport();  // a new one gets its own
  ASSERT_TRUE(report);
  window->Progress->finishBackgroundReads();
  EXPECT_FALSE(cell(report, 0, 8).isEmpty());
}

TEST_F(DeskWindow, TheClassHardestQuestionsBecomeHomework) {
  for (int learner : {1, 2}) {
    logIn(learner);
    // Two learners with three rounds each give six answers to a question. Questions 4 and 17 are
    // wrong in all six, hence "100 % (6 из 6)"; the other eighteen have no mistakes and stay off
    // the list.
    for (int round = 0; round < 3; ++round) solveTicket(1, {4, 17});
  }
  tree.platform().now = tree.platform().now.addSecs(3600);
  progress::ReportWindow* report = openReport();
  ASSERT_TRUE(report);
  ASSERT_EQ(report->hardestList()->count(), 2);
  EXPECT_EQ(report->hardestList()->item(0)->text(),
            QStringLiteral("Билет 1, вопрос 17 — ошибок 100 % (6 из 6): Билет 1, вопрос 17"));
  // The space after the 4 keeps a number such as 40 from matching.
  EXPECT_TRUE(
      report->hardestList()->item(1)->text().startsWith(QStringLiteral("Билет 1, вопрос 4 ")));
  report->table()->setCurrentIndex(report->table()->model()->index(0, 0));  // Ivanov
  // The task goes to the learner of the selected row, so Petrov's tally stays at zero.
  report->hardestButton()->click();
  EXPECT_EQ(cell(report, 0, 10), QStringLiteral("0 / 0 / 1"));
  EXPECT_EQ(cell(report, 1, 10), QStringLiteral("0 / 0 / 0"));

  tree.platform().now = tree.platform().now.addSecs(3600);
  logIn(1);
  window->TicketByNumber1->trigger();
  ASSERT_EQ(window->TicketsWindow->taskList()->count(), 1);
  EXPECT_TRUE(window->TicketsWindow->taskList()->item(0)->text().startsWith(
      QStringLiteral("Сложные вопросы (2) — до ")));
  // Question 17 is now right and 4 still wrong, which makes 1 of 2. The next round, without
  // mistakes, finishes the task, and the emptied list hides itself.
  solveTicket(1, {4});
  window->TicketsWindow->showTicketGrid();
  EXPECT_TRUE(
      window->TicketsWindow->taskList()->item(0)->text().endsWith(QStringLiteral(": 1 из 2")));
  solveTicket(1);
  window->TicketsWindow->showTicketGrid();
  EXPECT_EQ(window->TicketsWindow->taskList()->count(), 0);
  EXPECT_FALSE(window->TicketsWindow->taskList()->isVisibleTo(window->TicketsWindow));
}

// "Моя статистика" at the largest size of "Вид" stays inside its window,
// as wide as it opens and narrower: its rows wrap and the ticket grid takes
// fewer columns, so nothing is wider than the page's viewport and no text
// is cut.
TEST_F(DeskWindow, MyStatisticsFitsItsWindowAtTheLargestViewSize) {
  logIn(1);
  solveTicket(1, {3, 4, 5});
  window->TicketExam1->trigger();
  // The exam normally ends the loop; the bound of 30 stops the test from hanging if it does not.
  for (int asked = 0; asked < 30 && window->TicketsWindow->hasRunningExam(); ++asked)
    window->TicketsWindow->answer(1);
  progress::ProgressStore* store = window->Progress->store();
  ASSERT_TRUE(store && store->flush());
  Homework task = Task(TaskKind::Topics, {QStringLiteral("Знаки"), QStringLiteral("Разметка")});
  QSqlError error;
  ASSERT_TRUE(AddHomework(store->database(), task, &error)) << error.text().toStdString();
  // The size is raised before the statistics open, so the page is built at the large font.
  for (int i = 0; i < 16; ++i) window->MakeBig1->trigger();  // 24 points
  window->MyStatistics1->trigger();
  auto* mine = qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->subWindowList().last());
  ASSERT_TRUE(mine);
  ASSERT_FALSE(mine->taskLines().empty());
  auto* scroll = mine->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  window->show();  // laid out as shown
  for (const int width : {900, 500}) {
    SCOPED_TRACE(width);
    mine->resize(width, 760);
    // The resize reaches the nested layouts through events; measured before them, the widgets
    // would still have their old sizes.
    QApplication::processEvents();
    const QWidget* viewport = scroll->viewport();
    EXPECT_LE(scroll->widget()->width(), viewport->width());
    for (QWidget* child : scroll->widget()->findChildren<QWidget*>()) {
      // Hidden children may keep a geometry that was never laid out for this width.
      if (!child->isVisibleTo(mine)) continue;
      // Children lie at different depths, and their own positions are relative to their parents,
      // so they are mapped to the page before being compared with the viewport.
      const QRect shown(child->mapTo(scroll->widget(), QPoint(0, 0)), child->size());
      EXPECT_LE(shown.right(), viewport->width())
          << child->metaObject()->className() << " " << child->accessibleName().toStdString();
      if (auto* label = qobject_cast<QLabel*>(child)) {
        // A wrapping label is cut when it is lower than its text needs at the present width, one
        // without wrapping when it is narrower than its text.
        const bool cut = label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                                           : label->width() < label->sizeHint().width();
        EXPECT_FALSE(cut) << label->text().toStdString();
      }
    }
  }
  // Narrow, the tickets go on in rows of fewer than eight, unless eight
  // still fit (the fonts decide).
  const QWidget* eighth = mine->ticketCell(8);
  // The window is still 500 wide here. The same y as the first ticket means eight in a row, and
  // then the eighth must end inside the viewport; otherwise the grid has already wrapped.
  if (eighth->y() == mine->ticketCell(1)->y()) {
    EXPECT_LE(eighth->mapTo(scroll->widget(), QPoint(eighth->width(), 0)).x(),
              scroll->viewport()->width());
  }
}

}  // namespace
