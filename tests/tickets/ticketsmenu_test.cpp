#include "platform/notices.h"
#include "shell/Ralv1.h"

#include "tests/support/contentfixture.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketswindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TicketsMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles();
    window = std::make_unique<TRalver>();
  }
  void TearDown() override {
    window.reset();
    testing_support::ClearSettings();
  }
  // The administrator logs in, as the log-in dialog reports it.
  void logIn() {
    window->receiveNotice(platform::UM_NUMBERACCEPTED);
    window->receiveNotice(platform::UM_LOGINOK);
  }
  std::vector<QAction*> items() const {
    return {window->TicketByNumber1, window->TicketTopics1, window->TicketExam1,
            window->TicketMarathon1};
  }

  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> window;
};

TEST_F(TicketsMenuTest, StandsAfterTheExamAndOpensWithTheStudyCommands) {
  QStringList bar;
  for (QAction* a : window->menuBar()->actions()) bar << a->text();
  const auto exam = bar.indexOf("&Экзамен");
  ASSERT_GE(exam, 0);
  EXPECT_EQ(bar.value(exam + 1), "&Билеты");
  QMenu* menu = window->menuBar()->actions()[exam + 1]->menu();
  ASSERT_NE(menu, nullptr);
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  EXPECT_EQ(captions,
            (QStringList{"Билет по номеру…", "Вопросы по теме…", "Экзамен как в ГИБДД",
                         "Все вопросы подряд", "", "Работа над ошибками", "Повторение на сегодня",
                         "Сложные вопросы", "Избранное", "Поиск по вопросам…", "Поиск в правилах…",
                         "Моя статистика", "Отчет по ученикам"}));
  for (QAction* item : items()) EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  // The study commands without a learner logged in leave them off.
  window->EnableContentCommands();
  for (QAction* item : items()) EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  logIn();
  for (QAction* item : items()) EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

TEST_F(TicketsMenuTest, MissingBankIsSaidAndOpensNoWindow) {
  logIn();
  for (QAction* item : items()) {
    tree.platform().clearBoxes();
    item->trigger();
    ASSERT_EQ(tree.platform().boxes.size(), 1u) << item->text().toStdString();
    EXPECT_TRUE(tree.platform().boxes[0].text.startsWith(
        "Билеты не загружены: нет файла lists/tickets.json"));
    EXPECT_TRUE(window->TicketsWindow.isNull());
  }
}

// A bank without questions is a fault like any other: one box, no window.
TEST_F(TicketsMenuTest, EmptyBankIsSaidAndOpensNoWindow) {
  tree.writeBytes("lists/tickets.json", R"({"version": 1, "category": "A,B", "questions": []})");
  logIn();
  for (QAction* item : items()) {
    tree.platform().clearBoxes();
    item->trigger();
    ASSERT_EQ(tree.platform().boxes.size(), 1u) << item->text().toStdString();
    EXPECT_TRUE(tree.platform().boxes[0].text.startsWith(
        "Билеты не загружены: lists/tickets.json: в файле нет вопросов.\n"))
        << tree.platform().boxes[0].text.toStdString();
    EXPECT_TRUE(window->TicketsWindow.isNull());
  }
}

TEST_F(TicketsMenuTest, CommandsShareOneWindow) {
  tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
  logIn();
  window->TicketByNumber1->trigger();
  ASSERT_FALSE(window->TicketsWindow.isNull());
  tickets::TicketsWindow* first = window->TicketsWindow;
  EXPECT_EQ(first->windowTitle(), "Билеты ПДД");
  window->TicketExam1->trigger();
  EXPECT_EQ(window->TicketsWindow.data(), first);
  EXPECT_EQ(first->windowTitle(), "Билеты ПДД — Экзамен");
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);
}

// The learner's results already hold the answers of a running exam: each
// command that would show them (or whether any mistake is listed) asks to
// leave the exam first, and "Нет" shows nothing.
TEST_F(TicketsMenuTest, CommandsThatShowResultsAskBeforeARunningExamIsLeft) {
  tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
  logIn();
  window->TicketExam1->trigger();
  tickets::TicketsWindow* tickets = window->TicketsWindow;
  ASSERT_NE(tickets, nullptr);
  tickets->answer(1);  // right: the list of mistakes stays empty
  for (QAction* command :
       {window->TicketMistakes1, window->MyStatistics1, window->LearnersReport1}) {
    tree.platform().clearBoxes();
    command->trigger();
    EXPECT_EQ(tree.platform().boxTexts(), QStringList{kLeaveExamQuestion})
        << command->text().toStdString();
    EXPECT_TRUE(tickets->hasRunningExam()) << command->text().toStdString();
    EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1) << command->text().toStdString();
  }
  tree.platform().answers.push_back(platform::Answer::Yes);
  window->MyStatistics1->trigger();
  EXPECT_FALSE(tickets->hasRunningExam());
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 2);
}

}  // namespace
