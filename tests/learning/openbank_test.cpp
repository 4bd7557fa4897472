// Every learning aid through the main window on the open data set's A/B
// bank, imported into a scratch tree: what a learner would do first.

#include "learning/hardestwindow.h"
#include "learning/searchwindow.h"
#include "platform/notices.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/opendataset.h"
#include "tickets/ticketimport.h"
#include "tickets/ticketswindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kOpenDataSet = testing_support::OpenDataSet();

TEST(LearningOnTheOpenBank, EveryCommandWorksOnTheImportedBank) {
  if (!QFileInfo(kOpenDataSet + "/questions/A_B/tickets").isDir())
    GTEST_SKIP() << "the open exam data set is not at " << kOpenDataSet.toStdString();
  testing_support::ClearSettings();
  testing_support::ContentTree tree;
  tree.writeUserFiles({"Администратор", "Иванов Иван"}, 1, 1);
  tickets::ImportTickets(kOpenDataSet, "A_B", tree.root());
  auto window = std::make_unique<TRalver>();
  window->show();
  tree.writeNumbers(1, 1);
  window->receiveNotice(platform::UM_NUMBERACCEPTED);
  window->receiveNotice(platform::UM_LOGINOK);

  // Topics in the rules' order with coverage.
  window->TicketTopics1->trigger();
  tickets::TicketsWindow* tickets = window->TicketsWindow;
  ASSERT_TRUE(tickets);
  ASSERT_EQ(tickets->bank().questions.size(), 800u);
  EXPECT_EQ(tickets->topicList()->item(0)->text(), "Общие положения (отвечено 0 из 25, верно 0)");

  // The marathon: a wrong answer, then the line says where it stands.
  window->TicketMarathon1->trigger();
  EXPECT_EQ(tickets->marathonNote()->text(), "Вопрос 1 из 800, ошибок 0");
  tickets->answer(1);
  const bool right = tickets->feedbackLabel()->text() == "Правильно!";
  tickets->starButton()->click();
  tickets->goOn();
  EXPECT_EQ(tickets->marathonNote()->text(),
            QStringLiteral("Вопрос 2 из 800, ошибок %1").arg(right ? 0 : 1));

  window->TicketFavourites1->trigger();
  EXPECT_EQ(tickets->windowTitle(), "Билеты ПДД — Избранное");

  window->TicketSearch1Click();
  learning::SearchWindow* search = window->SearchWindow;
  ASSERT_TRUE(search);
  search->queryField()->setText("ремень безопасности");
  EXPECT_GT(search->resultModel()->rowCount(), 0);
  search->openResult(0);
  EXPECT_EQ(tickets->windowTitle(), "Билеты ПДД — Поиск");

  window->TicketHardest1->trigger();
  ASSERT_TRUE(window->HardestWindow);
  EXPECT_EQ(window->HardestWindow->ownList()->count(), 1);  // one answer, or "none yet"

  // Tomorrow the first answer is due for review when it was wrong.
  tree.platform().now = tree.platform().now.addDays(1);
  window->UpdateReviewCount();
  EXPECT_EQ(window->TicketReview1->text(),
            right ? QStringLiteral("Повторение на сегодня") : "Повторение на сегодня (1)");

  window->MyStatistics1->trigger();
  auto* statistics =
      qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->activeSubWindow());
  ASSERT_TRUE(statistics && statistics->passChance());
  EXPECT_TRUE(statistics->passChance()->text().startsWith("Вероятность сдать экзамен сегодня: "));
  window.reset();
  testing_support::ClearSettings();
}

}  // namespace
