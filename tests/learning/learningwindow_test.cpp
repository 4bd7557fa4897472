// The learning aids through the main window's menu "Билеты" and the
// "Билеты ПДД" window, with the learner's progress in a real store.

#include "learning/hardestwindow.h"
#include "learning/learningstore.h"
#include "learning/rulessearchwindow.h"
#include "learning/searchwindow.h"
#include "platform/notices.h"
#include "progress/progresshub.h"
#include "progress/progressstore.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "shell/learningaids.h"
#include "shell/memoryfitter.h"
#include "shell/memorypanel.h"
#include "shell/settingsstore.h"
#include "tests/support/contentfixture.h"
#include "tests/support/simulatedlog.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketswindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Beyond the rules' sections, so it stands last.
const QString kLongTopic = QStringLiteral(
    "Явно длинное название темы, которое при крупном тексте не помещается в одну строку");

class LearningWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles({"Администратор", "Иванов Иван", "Петров Петр"}, 1, 2);
    tickets::TicketBank bank = tickets_test::MakeBank(2);
    bank.questions[0].text = "Разрешен ли обгон на перекрестке?";
    bank.questions[0].explanation = QString(60, QChar('x')).split("").join("\n");  // a tall one
    bank.questions[0].topics << kLongTopic;
    tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(bank));
    start();
  }
  void TearDown() override {
    window.reset();
    testing_support::ClearSettings();
  }
  void start() {
    window = std::make_unique<TRalver>();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
  }
  void logIn(int number) {
    tree.writeNumbers(number, 2);
    window->receiveNotice(platform::UM_NUMBERACCEPTED);
    window->receiveNotice(platform::UM_LOGINOK);
  }
  tickets::TicketsWindow* tickets() const { return window->TicketsWindow; }
  // The question shown: its id.
  QString shown() const {
    for (const auto& q : tickets()->bank().questions)
      if (q.text == tickets()->questionLabel()->text()) return q.id;
    return {};
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tickets(), key,
                    modifiers);
  }

  // A review log long enough to fit, as answers of the learner logged in
  // (to questions of their own, so the bank's stay unanswered), the last
  // of them a day before now.
  void recordSimulatedLog(int histories) {
    const std::vector<TicketAnswerEvent> answers =
        testing_support::SimulatedReviewAnswers(histories, tree.platform().now);
    progress::ProgressStore* store = window->Progress->store();
    ASSERT_TRUE(store->recordAnswers(window->Progress->learner()->id, answers));
    ASSERT_TRUE(store->flush());
  }
  progress::StatisticsWindow* openStatistics() {
    window->MyStatistics1->trigger();
    return qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->activeSubWindow());
  }

  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> window;
};

TEST_F(LearningWindow, TheAdministratorFitsTheMemoryModelAndEveryoneChoosesTheRetention) {
  logIn(0);
  recordSimulatedLog(400);
  progress::StatisticsWindow* statistics = openStatistics();
  ASSERT_TRUE(statistics);
  auto* panel = statistics->findChild<shell::MemoryPanel*>();
  ASSERT_TRUE(panel && panel->fitButton() && panel->fitProgress());
  EXPECT_EQ(panel->fitButton()->accessibleName(), "Подобрать параметры памяти");
  QSignalSpy done(window->Fitter, &shell::MemoryFitter::finished);
  panel->fitButton()->click();
  // One fit at a time; the window answers meanwhile.
  EXPECT_FALSE(panel->fitButton()->isEnabled());
  EXPECT_TRUE(panel->fitProgress()->isVisibleTo(panel));
  EXPECT_FALSE(window->Fitter->start(window->Progress->learner()->id));
  ASSERT_TRUE(done.wait(120000));
  EXPECT_EQ(panel->fitProgress()->value(), 100);
  EXPECT_TRUE(panel->fitButton()->isEnabled());
  EXPECT_TRUE(panel->fitResult()->text().startsWith("Параметры подобраны по "))
      << panel->fitResult()->text().toStdString();
  progress::ProgressStore* store = window->Progress->store();
  ASSERT_TRUE(store->flush());
  const auto weights = learning::WeightsFor(store->database(), window->Progress->learner()->id);
  ASSERT_TRUE(weights);
  EXPECT_NE(*weights, learning::fsrs::kDefaultWeights);
  EXPECT_EQ(learning::InstallationFittedAt(store->database()),
            tree.platform().now.toMSecsSinceEpoch());

  // The retention asked for: kept in the settings, and the plan follows it.
  EXPECT_EQ(panel->retentionBox()->value(), 90);
  EXPECT_EQ(panel->retentionBox()->minimum(), 80);
  EXPECT_EQ(panel->retentionBox()->maximum(), 95);
  const qsizetype dueAtNinety = window->Learning->dueToday().size();
  panel->retentionBox()->setValue(95);
  EXPECT_DOUBLE_EQ(window->Learning->retention(), 0.95);
  EXPECT_GT(window->Learning->dueToday().size(), dueAtNinety);
  EXPECT_EQ(SettingsStore().read(settingkeys::kRetention), 95);
  statistics->close();

  // A learner's own statistics: the retention, chosen before, and no fit.
  window.reset();
  start();
  logIn(1);
  statistics = openStatistics();
  ASSERT_TRUE(statistics);
  panel = statistics->findChild<shell::MemoryPanel*>();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->retentionBox()->value(), 95);
  EXPECT_FALSE(panel->fitButton());
}

TEST_F(LearningWindow, TheFitStartsByItselfOnceAWeek) {
  logIn(1);
  EXPECT_FALSE(window->Fitter->running());  // too few answers yet
  recordSimulatedLog(400);
  const auto logInAgain = [&] {
    window.reset();
    start();
    logIn(1);
  };
  logInAgain();
  ASSERT_TRUE(window->Fitter->running());
  QSignalSpy done(window->Fitter, &shell::MemoryFitter::finished);
  ASSERT_TRUE(done.wait(120000));
  struct Later {
    int days;
    bool starts;
  };
  for (const Later later : {Later{6, false}, Later{7, true}, Later{-3, true}}) {
    SCOPED_TRACE(later.days);
    const QDateTime fitted = tree.platform().now;
    tree.platform().now = fitted.addDays(later.days);
    logInAgain();
    EXPECT_EQ(window->Fitter->running(), later.starts);
    if (later.starts) {
      QSignalSpy again(window->Fitter, &shell::MemoryFitter::finished);
      ASSERT_TRUE(again.wait(120000));
    } else {
      tree.platform().now = fitted;
    }
  }
}

TEST_F(LearningWindow, StarredQuestionsAreDrilledAndBelongToTheirLearner) {
  logIn(1);
  window->TicketByNumber1->trigger();
  tickets()->startTicket(2);
  const QString first = shown();
  EXPECT_TRUE(tickets()->starButton()->isVisible());
  press(Qt::Key_B);
  EXPECT_TRUE(tickets()->starButton()->isChecked());
  EXPECT_EQ(tickets()->starButton()->text(), "★ В избранном");
  tickets()->answer(1);
  tickets()->goOn();
  const QString second = shown();
  tickets()->starButton()->click();
  // Not in the exam.
  tickets()->startExam();
  EXPECT_FALSE(tickets()->starButton()->isVisible());
  press(Qt::Key_B);
  tickets()->abandonRunningExam();

  window.reset();
  start();
  logIn(1);
  window->TicketFavourites1->trigger();
  ASSERT_TRUE(tickets());
  EXPECT_EQ(tickets()->windowTitle(), "Билеты ПДД — Избранное");
  int cells = 0;
  for (QLabel* cell : tickets()->stripCells()) cells += cell->isVisibleTo(tickets());
  EXPECT_EQ(cells, 2);
  EXPECT_EQ(shown(), first);
  // Unstarred, it leaves the list.
  press(Qt::Key_B);
  window->NewPol1Click();
  logIn(2);
  tree.platform().clearBoxes();
  window->TicketFavourites1->trigger();
  ASSERT_EQ(tree.platform().boxes.size(), 1u);
  EXPECT_TRUE(tree.platform().boxes[0].text.startsWith("В избранном нет вопросов"));
  window->NewPol1Click();
  logIn(1);
  window->TicketFavourites1->trigger();
  EXPECT_EQ(shown(), second);
}

TEST_F(LearningWindow, MarathonResumesWhereItStoppedAndStartsAgainOnRequest) {
  logIn(1);
  window->TicketMarathon1->trigger();
  EXPECT_EQ(tickets()->marathonNote()->text(), "Вопрос 1 из 40, ошибок 0");
  QStringList order{shown()};
  tickets()->answer(2);  // wrong
  tickets()->goOn();
  order << shown();
  tickets()->answer(1);
  tickets()->goOn();
  order << shown();
  EXPECT_EQ(tickets()->marathonNote()->text(), "Вопрос 3 из 40, ошибок 1");

  window.reset();
  start();
  logIn(1);
  window->TicketMarathon1->trigger();
  EXPECT_EQ(shown(), order[2]);
  EXPECT_EQ(tickets()->marathonNote()->text(), "Вопрос 3 из 40, ошибок 1");
  ASSERT_TRUE(tickets()->restartButton()->isVisible());
  // It asks first; "Нет" keeps the place.
  tree.platform().clearBoxes();
  tickets()->restartButton()->click();
  EXPECT_EQ(tree.platform().boxTexts(),
            QStringList({"Начать все вопросы заново, в новом порядке? Место «Вопрос 3 из 40, "
                         "ошибок 1» будет забыто."}));
  EXPECT_EQ(tickets()->marathonNote()->text(), "Вопрос 3 из 40, ошибок 1");
  EXPECT_EQ(shown(), order[2]);
  tree.platform().answers.push_back(platform::Answer::Yes);
  tickets()->restartButton()->click();
  EXPECT_EQ(tickets()->marathonNote()->text(), "Вопрос 1 из 40, ошибок 0");
}

TEST_F(LearningWindow, TodaysReviewIsCountedInTheMenuAndDrilled) {
  logIn(1);
  window->TicketByNumber1->trigger();
  tickets()->startTicket(1);
  for (int n = 1; n <= 20; ++n) {
    tickets()->answer(n <= 3 ? 2 : 1);  // three mistakes
    tickets()->goOn();
  }
  // The mistakes come back the same day; the count follows every answer.
  EXPECT_EQ(window->TicketReview1->text(), "Повторение на сегодня (3)");
  window->TicketReview1->trigger();
  EXPECT_EQ(tickets()->windowTitle(), "Билеты ПДД — Повторение на сегодня");
  const QString first = shown();
  tickets()->answer(1);
  EXPECT_EQ(window->TicketReview1->text(), "Повторение на сегодня (2)");
  tickets()->goOn();
  const QString second = shown();
  tickets()->answer(2);  // wrong again: still due, and asked once more after the others
  EXPECT_EQ(window->TicketReview1->text(), "Повторение на сегодня (2)");
  tickets()->goOn();
  tickets()->answer(1);
  EXPECT_EQ(window->TicketReview1->text(), "Повторение на сегодня (1)");
  tickets()->goOn();
  EXPECT_EQ(shown(), second);
  EXPECT_NE(shown(), first);
  tickets()->answer(1);
  EXPECT_EQ(window->TicketReview1->text(), "Повторение на сегодня");
  tickets()->goOn();
  EXPECT_EQ(tickets()->summaryLabel()->text(), "Ошибок: 1 из 4");
  // Relearnt today, reviewed again tomorrow.
  tree.platform().now = tree.platform().now.addDays(1);
  window->UpdateReviewCount();
  EXPECT_EQ(window->TicketReview1->text(), "Повторение на сегодня (3)");
  // "Работа над ошибками" goes on as before.
  window->TicketMistakes1->trigger();
  EXPECT_EQ(tickets()->windowTitle(), "Билеты ПДД — Работа над ошибками");
}

TEST_F(LearningWindow, LargerTextFitsEveryWindowAndLongRowsWrap) {
  logIn(1);
  window->TicketMarathon1->trigger();
  window->TicketSearch1Click();
  window->TicketHardest1->trigger();
  window->RulesSearch1Click();
  learning::SearchWindow* search = window->SearchWindow;
  learning::HardestWindow* hardest = window->HardestWindow;
  learning::RulesSearchWindow* rules = window->RulesSearchWindow;
  ASSERT_TRUE(search && hardest && rules);
  window->MyStatistics1->trigger();
  auto* statistics =
      qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->activeSubWindow());
  ASSERT_TRUE(statistics);
  const qreal searchBefore = search->queryField()->font().pointSizeF();
  const qreal hardestBefore = hardest->ownList()->font().pointSizeF();
  const qreal rulesBefore = rules->resultView()->font().pointSizeF();
  const qreal statisticsBefore = statistics->bankReadiness()->font().pointSizeF();
  for (int i = 0; i < 8; ++i) window->MakeBig1Click();
  EXPECT_GT(search->queryField()->font().pointSizeF(), searchBefore + 7);
  EXPECT_GT(hardest->ownList()->font().pointSizeF(), hardestBefore + 7);
  EXPECT_GT(rules->resultView()->font().pointSizeF(), rulesBefore + 7);
  EXPECT_GT(statistics->bankReadiness()->font().pointSizeF(), statisticsBefore + 7);
  // A window opened afterwards comes at the size chosen.
  statistics->close();
  window->MyStatistics1->trigger();
  statistics = qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->activeSubWindow());
  ASSERT_TRUE(statistics);
  EXPECT_GT(statistics->bankReadiness()->font().pointSizeF(), statisticsBefore + 7);

  // The marathon's page fits a narrow window whole: no button cut short.
  window->TicketMarathon1->trigger();
  tickets()->resize(700, 600);
  QApplication::processEvents();
  QWidget* body = tickets()->widget();
  // The pages hidden (the ticket grid, the exam) ask for no room.
  EXPECT_LE(body->findChild<QStackedWidget*>()->minimumSizeHint().width(), body->width());
  QPushButton* restart = tickets()->restartButton();
  EXPECT_LE(restart->mapTo(body, QPoint(restart->width(), 0)).x(), body->width());
  EXPECT_GE(tickets()->restartButton()->width(), tickets()->restartButton()->sizeHint().width());
  // A topic too long for a line wraps inside the list.
  tickets()->showTopics();
  QApplication::processEvents();
  QListWidget* topics = tickets()->topicList();
  QListWidgetItem* last = topics->item(topics->count() - 1);
  ASSERT_TRUE(last->text().startsWith(kLongTopic));
  const QRect row = topics->visualItemRect(last);
  EXPECT_LE(row.right(), topics->viewport()->width());
  EXPECT_GT(row.height(), 2 * topics->fontMetrics().height());
  // The ticket grid takes fewer columns rather than cut its buttons.
  tickets()->showTicketGrid();
  QApplication::processEvents();
  for (int ticket : {1, 8, 40}) {
    QPushButton* button = tickets()->ticketGrid()->button(ticket);
    EXPECT_GE(button->width(), button->sizeHint().width()) << ticket;
    EXPECT_LE(button->mapTo(body, QPoint(button->width(), 0)).x(), body->width()) << ticket;
  }
}

TEST_F(LearningWindow, SearchOpensTheQuestionChosen) {
  logIn(1);
  window->TicketByNumber1->trigger();
  press(Qt::Key_F, Qt::ControlModifier);
  learning::SearchWindow* search = window->SearchWindow;
  ASSERT_TRUE(search);
  search->queryField()->setText("ПЕРЕКРЁСТКЕ обгона");
  ASSERT_EQ(search->resultModel()->rowCount(), 1);
  EXPECT_EQ(search->countLabel()->text(), "Найдено вопросов: 1");
  EXPECT_FALSE(search->suggestionButton()->isVisible());
  // One typo: nothing found, the nearest word offered; pressed, it is sought.
  search->queryField()->setText("обгн");
  EXPECT_EQ(search->countLabel()->text(), "Найдено вопросов: 0");
  ASSERT_TRUE(search->suggestionButton()->isVisible());
  EXPECT_EQ(search->suggestionButton()->text(), "Возможно, вы искали: обгон");
  EXPECT_EQ(search->suggestionButton()->accessibleName(), "Возможно, вы искали: обгон");
  search->suggestionButton()->click();
  EXPECT_EQ(search->queryField()->text(), "обгон");
  EXPECT_EQ(search->resultModel()->rowCount(), 1);
  EXPECT_FALSE(search->suggestionButton()->isVisible());
  search->queryField()->setText("ПЕРЕКРЁСТКЕ обгона");
  QTest::keyClick(search->queryField(), Qt::Key_Return);
  EXPECT_EQ(tickets()->windowTitle(), "Билеты ПДД — Поиск");
  EXPECT_EQ(shown(), tickets()->bank().questions[0].id);
  // It ends with the session, and the next learner's search is a window of
  // their own even before the closed one is deleted.
  window->NewPol1Click();
  EXPECT_FALSE(window->SearchWindow);
  logIn(2);
  window->TicketSearch1->trigger();
  ASSERT_TRUE(window->SearchWindow);
  EXPECT_NE(window->SearchWindow, search);
  EXPECT_TRUE(window->SearchWindow->isVisible());
  EXPECT_TRUE(window->SearchWindow->queryField()->text().isEmpty());
}

TEST_F(LearningWindow, HardestListsDrillEitherList) {
  logIn(1);
  window->TicketByNumber1->trigger();
  tickets()->startTicket(1);
  for (int n = 1; n <= 20; ++n) {
    tickets()->answer(n == 5 ? 2 : 1);
    tickets()->goOn();
  }
  window->TicketHardest1->trigger();
  learning::HardestWindow* hardest = window->HardestWindow;
  ASSERT_TRUE(hardest);
  EXPECT_FALSE(hardest->everyoneButton()->isEnabled());  // no question has five answers yet
  ASSERT_EQ(hardest->ownList()->count(), 1);
  EXPECT_EQ(hardest->ownList()->item(0)->text(),
            "Билет 1, вопрос 5 (ошибок 1 из 1): Билет 1, вопрос 5");
  hardest->ownButton()->click();
  EXPECT_EQ(tickets()->windowTitle(), "Билеты ПДД — Мои сложные вопросы");
  // Right once: still on the list; right twice in a row: off it.
  for (const char* after :
       {"Билет 1, вопрос 5 (ошибок 1 из 2): Билет 1, вопрос 5", "Таких вопросов пока нет."}) {
    tickets()->answer(1);
    tickets()->goOn();
    window->TicketHardest1->trigger();
    hardest = window->HardestWindow;
    ASSERT_TRUE(hardest);
    EXPECT_EQ(hardest->ownList()->item(0)->text(), after);
    if (hardest->ownButton()->isEnabled()) hardest->ownButton()->click();
  }
  EXPECT_FALSE(hardest->ownButton()->isEnabled());
}

TEST_F(LearningWindow, StatisticsGiveThePassChanceAndTopicsCountQuestions) {
  logIn(1);
  window->TicketByNumber1->trigger();
  tickets()->showTopics();
  EXPECT_EQ(tickets()->topicList()->item(0)->text(), "Знаки (отвечено 0 из 20, верно 0)");
  tickets()->startTicket(1);
  for (int n = 1; n <= 20; ++n) {
    tickets()->answer(1);
    tickets()->goOn();
  }
  tickets()->showTopics();
  EXPECT_EQ(tickets()->topicList()->item(0)->text(), "Знаки (отвечено 10 из 20, верно 10)");
  window->MyStatistics1->trigger();
  auto* statistics =
      qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->activeSubWindow());
  ASSERT_TRUE(statistics);
  ASSERT_TRUE(statistics->passChance());
  EXPECT_TRUE(statistics->passChance()->text().startsWith("Вероятность сдать экзамен сегодня: "));
  EXPECT_TRUE(statistics->passChance()->text().endsWith(" %"));
  // Ticket 1 answered, all right: ticket 2 is what helps most.
  ASSERT_FALSE(statistics->passHints().empty());
  EXPECT_EQ(statistics->passHints()[0]->accessibleName(), "Новые вопросы: ответьте ещё на 20");
  EXPECT_EQ(statistics->passHints()[0]->textFormat(), Qt::PlainText);
  const QString before = statistics->passChance()->text();
  // The answers given since count at once, though the class's are read once.
  statistics->close();
  tickets()->startTicket(2);
  for (int n = 1; n <= 5; ++n) {
    tickets()->answer(1);
    tickets()->goOn();
  }
  window->MyStatistics1->trigger();
  statistics = qobject_cast<progress::StatisticsWindow*>(window->MdiArea()->activeSubWindow());
  ASSERT_TRUE(statistics && !statistics->passHints().empty());
  EXPECT_EQ(statistics->passHints()[0]->accessibleName(), "Новые вопросы: ответьте ещё на 15");
  EXPECT_NE(statistics->passChance()->text(), before);
}

TEST_F(LearningWindow, TextFollowsTheViewSizeAndTheExplanationComesIntoView) {
  logIn(1);
  window->TicketByNumber1->trigger();
  tickets()->resize(1000, 400);
  const qreal before = tickets()->questionLabel()->font().pointSizeF();
  window->MakeBig1Click();
  window->MakeBig1Click();
  EXPECT_NEAR(tickets()->questionLabel()->font().pointSizeF() - before, 2 * 1.4, 0.01);
  tickets()->startTicket(1);
  tickets()->answer(2);
  QApplication::processEvents();
  QScrollArea* scroll = tickets()->questionView()->scrollArea();
  const QRect shownPart(QPoint(0, scroll->verticalScrollBar()->value()),
                        scroll->viewport()->size());
  const QRect explanation(tickets()->explanationLabel()->mapTo(scroll->widget(), QPoint(0, 0)),
                          tickets()->explanationLabel()->size());
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(shownPart.intersects(explanation));
}

}  // namespace
