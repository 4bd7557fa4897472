// The tickets window and the learner's progress together, through the menu
// "Билеты" of the main window.

#include "platform/notices.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketswindow.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::ContentTree;

class TicketsProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов Иван")}, 1, 1);
    tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
    start();
  }
  void TearDown() override {
    window.reset();
    testing_support::ClearSettings();
  }
  void start() { window = std::make_unique<TRalver>(); }
  void logIn(int number) {
    tree.writeNumbers(number, 1);
    window->receiveNotice(platform::UM_NUMBERACCEPTED);
    window->receiveNotice(platform::UM_LOGINOK);
  }
  // Ticket 1 with the given questions answered wrong (answer 2; 1 is right).
  void answerTicket(std::initializer_list<int> wrong) {
    window->TicketByNumber1->trigger();
    tickets::TicketsWindow* tickets = window->TicketsWindow;
    ASSERT_TRUE(tickets);
    tickets->startTicket(1);
    for (int number = 1; number <= 20; ++number) {
      tickets->answer(std::find(wrong.begin(), wrong.end(), number) != wrong.end() ? 2 : 1);
      tickets->goOn();
    }
  }

  ContentTree tree;
  std::unique_ptr<TRalver> window;
};

TEST_F(TicketsProgress, MistakesOfATicketComeBackAfterARestartAndShowInTheGridAndTheReport) {
  logIn(1);
  answerTicket({4, 17, 18});
  window->TicketExam1->trigger();
  for (int question = 0; question < 20; ++question) window->TicketsWindow->answer(1);
  window.reset();
  start();
  logIn(1);

  window->TicketMistakes1->trigger();
  tickets::TicketsWindow* tickets = window->TicketsWindow;
  ASSERT_TRUE(tickets);
  EXPECT_EQ(tickets->windowTitle(), QStringLiteral("Билеты ПДД — Работа над ошибками"));
  int shownCells = 0;
  for (QLabel* cell : tickets->stripCells()) shownCells += cell->isVisibleTo(tickets) ? 1 : 0;
  EXPECT_EQ(shownCells, 3);
  // Three mistakes: red in the grid of "Билет по номеру…".
  window->TicketByNumber1->trigger();
  EXPECT_TRUE(tickets->ticketGrid()->button(1)->styleSheet().contains(
      TicketColor(progress::TicketState::Bad).name()))
      << tickets->ticketGrid()->button(1)->styleSheet().toStdString();
  // The colour is said too, not only shown.
  EXPECT_EQ(tickets->ticketGrid()->button(1)->accessibleDescription(),
            QStringLiteral("последняя попытка: больше двух ошибок"));
  EXPECT_EQ(tickets->ticketGrid()->button(2)->accessibleDescription(),
            QStringLiteral("не решался"));

  window->MyStatistics1->trigger();
  auto* mine = qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->subWindowList().last());
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->windowTitle(), QStringLiteral("Моя статистика — Иванов Иван"));
  ASSERT_EQ(mine->examTable()->model()->rowCount(), 1);
  EXPECT_EQ(mine->examTable()->model()->index(0, 1).data().toString(), QStringLiteral("сдан"));
  EXPECT_FALSE(window->LearnersReport1->isVisible());

  logIn(0);
  EXPECT_TRUE(window->LearnersReport1->isVisible());
  tree.platform().dialogs.push_back(
      testing_support::EnterInstructorPassword({QStringLiteral("пароль учителя")}));
  window->LearnersReport1->trigger();
  auto* report = qobject_cast<progress::ReportWindow*>(window->MdiArea()->subWindowList().last());
  ASSERT_TRUE(report);
  const QAbstractItemModel* rows = report->table()->model();
  ASSERT_EQ(rows->rowCount(), 1);
  EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("Иванов Иван"));
  // Ticket 1, and the exam's blocks drawn from both tickets.
  EXPECT_GE(rows->index(0, 2).data().toString().toInt(), 20);
  EXPECT_EQ(rows->index(0, 4).data().toString(), QStringLiteral("1 из 1"));
}

TEST_F(TicketsProgress, ALeftExamCountsAsNotPassedInTheHistoryAndTheReport) {
  logIn(1);
  window->TicketExam1->trigger();
  tickets::TicketsWindow* tickets = window->TicketsWindow;
  ASSERT_TRUE(tickets);
  tickets->answer(1);
  tree.platform().clearBoxes();
  // Another command of the menu, the program's end and a change of user
  // all ask; "Нет" keeps the exam.
  window->TicketByNumber1->trigger();
  EXPECT_FALSE(window->close());
  window->NewPol1->setEnabled(true);
  window->NewPol1->trigger();
  EXPECT_EQ(tree.platform().boxTexts(),
            QStringList(3, QStringLiteral("Прервать экзамен? Он будет засчитан как не сданный.")));
  EXPECT_TRUE(tickets->hasRunningExam());
  tree.platform().answers = {platform::Answer::Yes};
  window->TicketTopics1->trigger();
  EXPECT_FALSE(tickets->hasRunningExam());

  window->MyStatistics1->trigger();
  auto* mine = qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->subWindowList().last());
  ASSERT_TRUE(mine);
  ASSERT_EQ(mine->examTable()->model()->rowCount(), 1);
  EXPECT_EQ(mine->examTable()->model()->index(0, 1).data().toString(), QStringLiteral("не сдан"));
  EXPECT_EQ(mine->examTable()->model()->index(0, 2).data().toString(),
            QStringLiteral("экзамен прерван"));
  logIn(0);
  tree.platform().dialogs.push_back(
      testing_support::EnterInstructorPassword({QStringLiteral("пароль учителя")}));
  window->LearnersReport1->trigger();
  ASSERT_FALSE(window->MdiArea()->subWindowList().isEmpty());
  auto* report = qobject_cast<progress::ReportWindow*>(window->MdiArea()->subWindowList().last());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->table()->model()->index(0, 4).data().toString(), QStringLiteral("0 из 1"));
}

TEST_F(TicketsProgress, WithoutMistakesTheCommandSaysSo) {
  logIn(1);
  window->TicketMistakes1->trigger();
  EXPECT_TRUE(window->TicketsWindow.isNull());
  EXPECT_EQ(tree.platform().boxTexts().last(), QStringLiteral("Ошибок для работы нет."));
}

}  // namespace
