// Learners who share one installation, one after another: the windows
// beyond the drills belong to the session of the learner logged in and end
// with it, and nothing is recorded for anyone else. Log-ins go through the
// real dialogs.

#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketswindow.h"
#include "training/BILET.h"
#include "users/userfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace testing_support;

const QString kIvanov = QStringLiteral("Иванов Иван");
const QString kPetrov = QStringLiteral("Петров Пётр");
const QString kInstructor = QStringLiteral("пароль учителя");

class SessionTest : public ::testing::Test {
 public:
  void SetUp() override {
    ClearSettings();
    tree.copySampleTree();
    tree.writeUserFiles({QStringLiteral("Администратор"), kIvanov, kPetrov}, 0, 2);
    tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
    hub = std::make_unique<TRalver>();
    hub->show();
  }
  void TearDown() override {
    hub.reset();
    ClearSettings();
  }

  void logInAs(int number) {
    tree.platform().dialogs.push_back(TypeIntoLogin(QString::number(number)));
    tree.platform().dialogs.push_back(TypeIntoLogin(QString::number(UserPassword(number))));
    hub->Ver1Click();
    ASSERT_TRUE(hub->SessionOpen());
  }
  void changeOfUser() { hub->NewPol1->trigger(); }
  // The learners' report opened with the instructor's password; null if
  // it did not open.
  progress::ReportWindow* openLearnersReport() {
    tree.platform().dialogs.push_back(EnterInstructorPassword({kInstructor}));
    hub->LearnersReport1->trigger();
    return qobject_cast<progress::ReportWindow*>(hub->MdiArea()->activeSubWindow());
  }
  QAbstractButton* button(int number) const {
    return hub->findChild<QAbstractButton*>(QStringLiteral("SpeedButton%1").arg(number));
  }
  // The open windows beyond the drills and documents, by caption.
  QStringList ourWindows() const {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList open;
    for (QMdiSubWindow* child : hub->MdiArea()->subWindowList())
      if (!child->isHidden() && (qobject_cast<tickets::TicketsWindow*>(child) ||
                                 qobject_cast<progress::StatisticsWindow*>(child) ||
                                 qobject_cast<progress::ReportWindow*>(child)))
        open << child->windowTitle();
    return open;
  }
  // The report is left out: it shows (and so is usable) only to the
  // administrator.
  std::vector<QAction*> ticketCommands() const {
    return {hub->TicketByNumber1, hub->TicketTopics1,   hub->TicketExam1,
            hub->TicketMarathon1, hub->TicketMistakes1, hub->MyStatistics1};
  }
  // What the store holds per learner name: "name: n answers" and the exam
  // reasons.
  QStringList recorded() const {
    hub->Progress->store()->flush();  // the writer thread is done
    QStringList rows;
    QSqlQuery answers(hub->Progress->store()->database());
    answers.exec(
        "SELECT l.name, count(*) FROM answers a JOIN learners l ON l.id = a.learner "
        "GROUP BY l.name ORDER BY l.name");
    while (answers.next())
      rows << QStringLiteral("%1: %2").arg(answers.value(0).toString(),
                                           answers.value(1).toString());
    QSqlQuery sets(hub->Progress->store()->database());
    sets.exec(
        "SELECT l.name, s.passed, s.reason FROM finished_sets s "
        "JOIN learners l ON l.id = s.learner ORDER BY s.id");
    while (sets.next())
      rows << QStringLiteral("%1: %2, %3")
                  .arg(sets.value(0).toString(),
                       sets.value(1).toBool() ? QStringLiteral("сдан") : QStringLiteral("не сдан"),
                       tickets::ExamReasonText(tickets::ExamReasonFromCode(sets.value(2).toInt())));
    return rows;
  }

  ContentTree tree;
  std::unique_ptr<TRalver> hub;
};

TEST_F(SessionTest, TheNextLearnerFindsNoneOfTheInstructorsWindowsAndCannotOpenThem) {
  logInAs(1);
  changeOfUser();
  logInAs(0);
  progress::ReportWindow* report = openLearnersReport();
  ASSERT_TRUE(report);
  report->openRow(0);
  hub->MyStatistics1->trigger();
  hub->TicketByNumber1->trigger();
  EXPECT_EQ(ourWindows(), (QStringList{"Отчет по ученикам", "Статистика — Иванов Иван",
                                       "Моя статистика — Администратор", "Билеты ПДД"}));
  EXPECT_EQ(hub->PanelText(4), QStringLiteral("Администратор"));

  changeOfUser();
  EXPECT_TRUE(ourWindows().isEmpty()) << ourWindows().join(", ").toStdString();
  EXPECT_TRUE(hub->PanelText(4).isEmpty());
  for (QAction* command : ticketCommands())
    EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();

  logInAs(2);
  EXPECT_TRUE(ourWindows().isEmpty());
  EXPECT_EQ(hub->PanelText(4), kPetrov);
  EXPECT_FALSE(hub->LearnersReport1->isVisible());
  hub->LearnersReport1Click();
  EXPECT_EQ(hub->Progress->openReport(), nullptr);
  EXPECT_EQ(hub->Progress->openStatisticsOf({1, 1, kIvanov, {}}), nullptr);
  EXPECT_TRUE(ourWindows().isEmpty());
  EXPECT_TRUE(tree.platform().dialogs.empty());  // the instructor was never asked
}

TEST_F(SessionTest, TheTicketsCommandsFollowTheDrillsWhileALearnerIsLoggedIn) {
  struct Step {
    const char* what;
    std::function<void(SessionTest&)> act;
    bool drills;
    bool tickets;
  };
  const Step steps[] = {
      {"start", [](SessionTest&) {}, false, false},
      {"a log-in", [](SessionTest& t) { t.logInAs(1); }, true, true},
      {"a drill opens", [](SessionTest& t) { t.hub->TTS1->trigger(); }, false, false},
      {"the drill closes", [](SessionTest& t) { t.hub->TrainingWindow->close(); }, true, true},
      {"a change of user", [](SessionTest& t) { t.changeOfUser(); }, false, false},
      {"the competition's button", [](SessionTest& t) { t.button(16)->click(); }, false, false},
      // Its close turns the drills on for nobody; the tickets stay off.
      {"the competition closes", [](SessionTest& t) { t.hub->TrainingWindow->close(); }, true,
       false},
      {"the next log-in", [](SessionTest& t) { t.logInAs(2); }, true, true},
      {"exit", [](SessionTest& t) { t.hub->close(); }, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*this);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(hub->TTS1->isEnabled(), step.drills);
    for (QAction* command : ticketCommands())
      EXPECT_EQ(command->isEnabled(), step.tickets) << command->text().toStdString();
  }
}

TEST_F(SessionTest, ATicketOpenAcrossTheEndOfASessionRecordsNothingForTheNextLearner) {
  const std::pair<const char*, std::function<void(SessionTest&)>> ends[] = {
      {"a change of user", [](SessionTest& t) { t.changeOfUser(); }},
      {"exit", [](SessionTest& t) { t.hub->close(); }},
  };
  for (const auto& [how, end] : ends) {
    SCOPED_TRACE(how);
    logInAs(1);
    hub->TicketByNumber1->trigger();
    hub->TicketsWindow->startTicket(1);
    hub->TicketsWindow->answer(1);
    QPointer<tickets::TicketsWindow> ticket = hub->TicketsWindow;
    hub->TicketExam1->trigger();
    hub->TicketsWindow->answer(2);                      // a running exam, one mistake in
    tree.platform().answers = {platform::Answer::Yes};  // "Прервать экзамен?" — "Да"
    end(*this);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ticket.isNull());
    EXPECT_EQ(recorded(), (QStringList{"Иванов Иван: 2", "Иванов Иван: не сдан, экзамен прерван"}));
    // Whatever the next learner does, the earlier window is gone.
    if (std::string(how) == "exit") hub->NewPol1Click();
    logInAs(2);
    EXPECT_TRUE(ourWindows().isEmpty());
    EXPECT_EQ(recorded().size(), 2);
    hub.reset();
    tree.remove("Base/progress.sqlite");
    hub = std::make_unique<TRalver>();
    hub->show();
  }
}

TEST_F(SessionTest, AStrayEnterOnTheLeaveExamBoxKeepsTheExamRunning) {
  logInAs(1);
  hub->TicketExam1->trigger();
  QPointer<tickets::TicketsWindow> tickets = hub->TicketsWindow;
  tickets->answer(2);
  tree.platform().answerByEnter = true;
  tree.platform().clearBoxes();
  changeOfUser();
  ASSERT_EQ(tree.platform().boxes.size(), 1u) << tree.platform().boxTexts().join('|').toStdString();
  EXPECT_EQ(tree.platform().boxes[0].text, "Прервать экзамен? Он будет засчитан как не сданный.");
  EXPECT_EQ(tree.platform().boxes[0].defaultButton, platform::Answer::No);
  ASSERT_FALSE(tickets.isNull());
  EXPECT_TRUE(tickets->hasRunningExam());
  EXPECT_TRUE(hub->SessionOpen());
  EXPECT_FALSE(hub->close());
  EXPECT_TRUE(tickets->hasRunningExam());
  EXPECT_EQ(recorded(), QStringList{"Иванов Иван: 1"});
}

TEST_F(SessionTest, TheEndOfASessionClearsTheClipboardOnlyOfOurOwnText) {
  const std::pair<const char*, std::function<void(SessionTest&)>> ends[] = {
      {"a change of user", [](SessionTest& t) { t.changeOfUser(); }},
      {"another learner's log-in", [](SessionTest& t) { t.logInAs(2); }},
      {"exit", [](SessionTest& t) { t.hub->close(); }},
  };
  const platform::TestPlatform::Clipboard others{QStringLiteral("из другой программы"), false};
  for (const auto& [how, end] : ends) {
    for (const auto& held :
         {platform::TestPlatform::Clipboard{"Вопрос 3: ответ 2", true}, others}) {
      SCOPED_TRACE(std::string(how) + (held.own ? ", our text" : ", another program's"));
      hub = std::make_unique<TRalver>();
      hub->show();
      logInAs(1);
      tree.platform().clipboard = held;
      end(*this);
      EXPECT_EQ(tree.platform().clipboard.text, held.own ? QString() : others.text);
    }
  }
}

TEST_F(SessionTest, AViewChosenAgainComesToTheFrontInsteadOfASecondCopy) {
  logInAs(1);
  hub->MyStatistics1->trigger();
  QMdiSubWindow* mine = hub->MdiArea()->activeSubWindow();
  mine->showMinimized();
  hub->TicketByNumber1->trigger();
  hub->MyStatistics1->trigger();
  EXPECT_EQ(hub->MdiArea()->activeSubWindow(), mine);
  EXPECT_FALSE(mine->isMinimized());
  hub->TicketTopics1->trigger();
  EXPECT_EQ(ourWindows(), (QStringList{"Моя статистика — Иванов Иван", "Билеты ПДД"}));

  changeOfUser();
  logInAs(0);
  progress::ReportWindow* report = openLearnersReport();
  ASSERT_TRUE(report);
  report->openRow(0);
  QMdiSubWindow* his = hub->MdiArea()->activeSubWindow();
  hub->LearnersReport1->trigger();
  EXPECT_EQ(hub->MdiArea()->activeSubWindow(), report);
  report->openRow(0);
  EXPECT_EQ(hub->MdiArea()->activeSubWindow(), his);
  EXPECT_EQ(ourWindows(), (QStringList{"Отчет по ученикам", "Статистика — Иванов Иван"}));
}

TEST_F(SessionTest, TheNamePanelShowsWhoIsLoggedInWhereTheScreenHasRoomForIt) {
  logInAs(1);
  EXPECT_EQ(hub->PanelText(4), kIvanov);
  changeOfUser();
  EXPECT_TRUE(hub->PanelText(4).isEmpty());
  tree.platform().screen = QSize(600, 480);
  logInAs(2);
  EXPECT_TRUE(hub->PanelText(4).isEmpty());
}

}  // namespace
