#include "tickets/ticketswindow.h"

#include "accessibility/announcement.h"
#include "tests/support/contentfixture.h"
#include "tests/support/contrast.h"
#include "tests/support/fifoguard.h"
#include "tests/support/opendataset.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketimport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include <sys/stat.h>

namespace {

using tickets_test::MakeBank;

std::pair<QColor, QColor> RenderedColours(QWidget* w);
std::string Background(QWidget* w) { return RenderedColours(w).first.name().toStdString(); }

struct RecordingSink : TicketEventSink {
  std::vector<TicketAnswerEvent> answers;
  std::vector<TicketSetEvent> sets;
  void answerGiven(const TicketAnswerEvent& e) override { answers.push_back(e); }
  void setFinished(const TicketSetEvent& e) override { sets.push_back(e); }
};

class TicketsWindowTest : public ::testing::Test {
 protected:
  TicketsWindowTest() {
    window->setBank(MakeBank(3));
    window->setEventSink(&sink);
    window->show();
    QApplication::setActiveWindow(window.get());
  }
  platform::TestPlatform& platform() { return tree.platform(); }
  // A key where the focus is, as the learner presses it.
  void key(Qt::Key k) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, k);
  }
  QString title() const { return window->windowTitle(); }
  int visibleAnswers() const {
    int n = 0;
    for (QPushButton* b : window->answerButtons()) n += b->isVisible();
    return n;
  }
  int visibleCells() const {
    int n = 0;
    for (QLabel* c : window->stripCells()) n += c->isVisible();
    return n;
  }
  int visibleExamCells() const {
    int n = 0;
    for (QPushButton* c : window->examView()->stripCells()) n += c->isVisible();
    return n;
  }
  int rightChoice() const {
    const auto& exam = *window->exam();
    return window->bank().questions[exam.items()[exam.current()].question].right;
  }
  int wrongChoice() const { return rightChoice() == 1 ? 2 : 1; }

  testing_support::ContentTree tree;
  RecordingSink sink;
  std::unique_ptr<tickets::TicketsWindow> window = std::make_unique<tickets::TicketsWindow>();
};

TEST_F(TicketsWindowTest, TicketDrillJudgesEachAnswerAndListsTheMistakes) {
  window->showTicketGrid();
  window->ticketGrid()->button(2)->click();
  EXPECT_EQ(title(), "Билеты ПДД — Билет 2");
  EXPECT_EQ(visibleCells(), 20);
  EXPECT_EQ(window->questionLabel()->text(), "Билет 2, вопрос 1");
  ASSERT_EQ(visibleAnswers(), 3);
  EXPECT_EQ(window->answerButtons()[1]->accessibleName(), "2. Ответ 2");

  key(Qt::Key_2);
  EXPECT_EQ(window->feedbackLabel()->text(), "Неправильно. Правильный ответ: 1.");
  EXPECT_EQ(window->explanationLabel()->text(), "Пояснение к вопросу t2n1");
  EXPECT_EQ(window->stripCells()[0]->accessibleName(), "Вопрос 1: ошибка");
  key(Qt::Key_1);  // a second answer to the same question is not taken
  EXPECT_EQ(sink.answers.size(), 1u);
  key(Qt::Key_Return);
  EXPECT_EQ(window->questionLabel()->text(), "Билет 2, вопрос 2");
  key(Qt::Key_1);
  EXPECT_EQ(window->feedbackLabel()->text(), "Правильно!");
  EXPECT_EQ(window->stripCells()[1]->accessibleName(), "Вопрос 2: правильно");
  key(Qt::Key_Space);  // "Далее" has the focus after an answer
  for (int i = 3; i <= 20; ++i) {
    window->answer(1);
    window->goOn();
  }
  EXPECT_EQ(window->summaryLabel()->text(), "Ошибок: 1 из 20");
  ASSERT_EQ(window->mistakeList()->count(), 1);
  EXPECT_EQ(window->mistakeList()->item(0)->text(), "1. Билет 2, вопрос 1: Билет 2, вопрос 1");
  // The mistake opens again with its explanation and the answer given.
  emit window->mistakeList()->itemActivated(window->mistakeList()->item(0));
  EXPECT_EQ(window->questionLabel()->text(), "Билет 2, вопрос 1");
  EXPECT_TRUE(window->explanationLabel()->isVisible());
  EXPECT_EQ(window->feedbackLabel()->text(), "Неправильно. Правильный ответ: 1.");
  EXPECT_EQ(window->nextButton()->text(), "К списку ошибок");
  window->goOn();
  EXPECT_TRUE(window->mistakeList()->isVisible());
  // The same by the button beside the list, for those who use the mouse.
  window->reviewButton()->click();
  EXPECT_EQ(window->questionLabel()->text(), "Билет 2, вопрос 1");
  key(Qt::Key_Return);
  EXPECT_TRUE(window->mistakeList()->isVisible());

  ASSERT_EQ(sink.answers.size(), 20u);
  EXPECT_EQ(sink.answers[0].questionId, "t2n1");
  EXPECT_EQ(sink.answers[0].answer, 2);
  EXPECT_FALSE(sink.answers[0].right);
  EXPECT_EQ(sink.answers[0].mode, tickets::StudyMode::Ticket);
  ASSERT_EQ(sink.sets.size(), 1u);
  EXPECT_EQ(sink.sets[0].mode, tickets::StudyMode::Ticket);
  EXPECT_EQ(sink.sets[0].ticket, 2);
  EXPECT_EQ(sink.sets[0].mistakes, 1);
}

TEST_F(TicketsWindowTest, FourthAndFifthAnswersCanBeChosen) {
  tickets::TicketBank bank = MakeBank(1);
  bank.questions[0].answers << "Ответ 4"
                            << "Ответ 5";
  bank.questions[0].right = 5;
  bank.questions[1].answers << "Ответ 4";
  bank.questions[1].right = 4;
  window->setBank(bank);
  window->startTicket(1);
  EXPECT_EQ(visibleAnswers(), 5);
  EXPECT_EQ(window->answerButtons()[4]->accessibleName(), "5. Ответ 5");
  key(Qt::Key_5);
  EXPECT_EQ(window->feedbackLabel()->text(), "Правильно!");
  key(Qt::Key_Return);
  EXPECT_EQ(visibleAnswers(), 4);
  key(Qt::Key_5);  // no fifth answer here
  EXPECT_TRUE(window->feedbackLabel()->text().isEmpty());
  window->answerButtons()[3]->click();
  EXPECT_EQ(window->feedbackLabel()->text(), "Правильно!");
}

TEST_F(TicketsWindowTest, TopicsWithCountsAndTheirDrill) {
  window->showTopics();
  ASSERT_EQ(window->topicList()->count(), 2);
  EXPECT_EQ(window->topicList()->item(1)->text(), "Разметка (30)");
  window->topicList()->setCurrentRow(1);
  key(Qt::Key_Return);
  EXPECT_EQ(title(), "Билеты ПДД — Тема: Разметка");
  EXPECT_EQ(window->questionLabel()->text(), "Билет 1, вопрос 11");
}

TEST_F(TicketsWindowTest, MarathonAndGivenQuestions) {
  window->startMarathon();
  EXPECT_EQ(title(), "Билеты ПДД — Все вопросы");
  EXPECT_EQ(visibleCells(), 20);  // a page of the 60
  window->startQuestions({"t3n5", "nowhere", "t1n2"}, "Работа над ошибками",
                         tickets::StudyMode::Mistakes);
  EXPECT_EQ(title(), "Билеты ПДД — Работа над ошибками");
  EXPECT_EQ(visibleCells(), 2);
  window->answer(2);
  EXPECT_EQ(sink.answers.back().mode, tickets::StudyMode::Mistakes);
  EXPECT_EQ(sink.answers.back().questionId, "t3n5");
}

// How a widget is styled: its sheet, the marks its sheet selects by and
// the colours they gave it.
QString Look(const QWidget* w) {
  QStringList look{w->styleSheet()};
  for (const QByteArray& name : w->dynamicPropertyNames())
    if (!name.startsWith("_q_")) look << name + '=' + w->property(name).toString();
  for (const QPalette::ColorRole role :
       {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
    look << w->palette().color(role).name();
  return look.join(',');
}

// What a learner (or a screen reader) can tell of a window: every shown
// widget's text, names, style and focus.
QStringList Appearance(const QWidget* window) {
  QStringList seen;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    seen << QStringList{w->metaObject()->className(), text,    w->accessibleName(),
                        w->accessibleDescription(),   Look(w), QString::number(w->focusPolicy())}
                .join('|');
  }
  return seen;
}

TEST_F(TicketsWindowTest, ExamTellsNoMistakeUntilTheMainTwentyAreDone) {
  const QDateTime start = platform().now;
  // The same exam (the draw follows the clock) with question 1 answered
  // right: a wrong answer must leave everything as the right one does.
  tickets::TicketsWindow twin;
  twin.setBank(MakeBank(3));
  twin.show();
  twin.startExam();
  window->startExam();
  EXPECT_EQ(title(), "Билеты ПДД — Экзамен");
  EXPECT_TRUE(window->findChild<ExamView*>()->findChild<QLabel*>()->text().endsWith("Экзамен"))
      << "the caption inside the page, for a maximised window";
  EXPECT_EQ(window->countdownLabel()->text(), "Осталось 20:00");
  platform().now = start.addSecs(1);
  window->tick();
  EXPECT_EQ(window->countdownLabel()->text(), "Осталось 19:59");
  EXPECT_TRUE(window->skipButton()->isVisible());

  key(static_cast<Qt::Key>(Qt::Key_0 + wrongChoice()));
  twin.answer(1);
  twin.tick();
  EXPECT_EQ(Appearance(window.get()), Appearance(&twin));
  EXPECT_TRUE(window->feedbackLabel()->text().isEmpty());
  EXPECT_EQ(visibleExamCells(), 20);
  EXPECT_EQ(window->examView()->stripCells()[0]->accessibleName(), "Вопрос 1: отвечен");
  EXPECT_EQ(window->countdownLabel()->text(), "Осталось 19:59");
  EXPECT_FALSE(window->addedNote()->isVisible());
  platform().now = start.addSecs(600);
  for (int i = 0; i < 19; ++i) window->answer(rightChoice());
  // Now the added block, with five minutes of its own.
  EXPECT_EQ(visibleExamCells(), 25);
  EXPECT_TRUE(window->addedNote()->isVisible());  // the learner knows what is at stake
  EXPECT_EQ(window->countdownLabel()->text(), "Осталось 05:00");
  platform().now = start.addSecs(612);
  for (int i = 0; i < 5; ++i) window->answer(rightChoice());
  EXPECT_EQ(window->summaryLabel()->text(), "Экзамен сдан.\nОшибок: 1 из 25\nВремя: 10:12");
  ASSERT_EQ(sink.sets.size(), 1u);
  EXPECT_EQ(sink.sets[0].mode, tickets::StudyMode::Exam);
  EXPECT_TRUE(sink.sets[0].passed);
  EXPECT_EQ(sink.sets[0].reason, tickets::ExamReason::None);
  EXPECT_EQ(sink.sets[0].added, 5);
  EXPECT_EQ(sink.sets[0].mistakes, 1);
  EXPECT_EQ(sink.answers.size(), 25u);
}

TEST_F(TicketsWindowTest, TwoMistakesInOneBlockEndTheExamAtOnce) {
  window->startExam();
  window->skipQuestion();  // shown, never answered: not counted
  window->answer(wrongChoice());
  window->answer(wrongChoice());
  // Out of the questions answered; no added block was ever drawn.
  EXPECT_EQ(window->summaryLabel()->text(),
            "Экзамен не сдан. Причина: две ошибки в одном блоке.\nОшибок: 2 из 2\n"
            "Экзамен закончен досрочно, вопросов без ответа: 18 из 20\nВремя: 00:00");
  ASSERT_EQ(window->mistakeList()->count(), 2);
  EXPECT_TRUE(window->mistakeList()->item(0)->text().contains("Ваш ответ: 2. Ответ 2"));
  EXPECT_TRUE(window->mistakeList()->item(0)->text().contains("Правильный ответ: 1. Ответ 1"));
  EXPECT_EQ(sink.sets.at(0).reason, tickets::ExamReason::TwoInBlock);
}

TEST_F(TicketsWindowTest, TimeUpEndsTheExam) {
  const QDateTime start = platform().now;
  window->startExam();
  window->skipQuestion();
  EXPECT_EQ(window->questionLabel()->text().section(',', 1).trimmed(), "вопрос 2");
  platform().now = start.addSecs(20 * 60);
  window->tick();
  EXPECT_EQ(window->summaryLabel()->text(),
            "Экзамен не сдан. Причина: время истекло.\nОшибок: 20 из 20\nВремя: 20:00");
  EXPECT_TRUE(window->mistakeList()->item(0)->text().contains("Ваш ответ: нет ответа"));
}

TEST_F(TicketsWindowTest, MainTimeUpLeadsIntoTheAddedBlockAndALateAnswerIsNotTaken) {
  const QDateTime start = platform().now;
  window->startExam();
  for (int i = 0; i < 19; ++i) window->answer(rightChoice());
  platform().now = start.addSecs(20 * 60 + 3);
  window->answer(rightChoice());  // too late for the main part
  EXPECT_EQ(sink.answers.size(), 19u);
  EXPECT_EQ(visibleExamCells(), 25);
  EXPECT_EQ(window->examView()->stripCells()[19]->accessibleName(), "Вопрос 20: без ответа");
  EXPECT_EQ(window->examView()->stripCells()[20]->accessibleName(), "Вопрос 21: текущий");
  EXPECT_TRUE(window->addedNote()->isVisible());
  EXPECT_EQ(window->countdownLabel()->text(), "Осталось 05:00");
  platform().now = start.addSecs(25 * 60 + 3);
  window->tick();
  EXPECT_TRUE(window->summaryLabel()->text().startsWith(
      "Экзамен не сдан. Причина: время истекло.\nОшибок: 6 из 25\nВремя: 25:03"));
}

TEST_F(TicketsWindowTest, TheLastMinuteIsShownAndSaidOnce) {
  QStringList heard;
  const auto previous = accessibility::SetAnnouncementListener(
      [&](const QLabel&, const QString& text) { heard << text; });
  const QDateTime start = platform().now;
  window->startExam();
  QLabel* clock = window->countdownLabel();
  QLabel* said = window->examView()->announcementLabel();
  platform().now = start.addSecs(18 * 60 + 59);
  window->tick();
  EXPECT_EQ(Background(clock), window->palette().color(QPalette::Window).name().toStdString())
      << "no warning yet";
  EXPECT_FALSE(said->isVisible());
  for (int second : {19 * 60, 19 * 60 + 1, 19 * 60 + 30}) {
    platform().now = start.addSecs(second);
    window->tick();
  }
  EXPECT_EQ(clock->text(), "Осталось 00:30");
  const auto [background, text] = RenderedColours(clock);
  EXPECT_GE(testing_support::ContrastRatio(background, text), 4.5)
      << background.name().toStdString() << " " << text.name().toStdString();
  EXPECT_NE(background, window->palette().color(QPalette::Window)) << "a warning colour";
  EXPECT_TRUE(said->isVisible());
  EXPECT_EQ(said->accessibleName(), "Осталась одна минута");
  EXPECT_EQ(heard, QStringList{"Осталась одна минута"});
  accessibility::SetAnnouncementListener(previous);
}

TEST_F(TicketsWindowTest, ExamKeysAnswerOnlyWithAnAnswerOfTheQuestion) {
  window->setBank(tickets_test::MakeVariedBank(2));  // 3, 4, 5, 2 answers; the last right
  window->startExam();
  EXPECT_EQ(visibleAnswers(), 3);
  // The question opens with the focus on its text: Space answers nothing.
  EXPECT_EQ(QApplication::focusWidget(), window->questionLabel());
  key(Qt::Key_Space);
  key(Qt::Key_Return);
  key(Qt::Key_4);  // beyond the answers
  EXPECT_TRUE(sink.answers.empty());
  key(Qt::Key_3);
  EXPECT_EQ(visibleAnswers(), 4);
  key(Qt::Key_5);
  key(Qt::Key_4);
  EXPECT_EQ(visibleAnswers(), 5);
  key(Qt::Key_5);
  EXPECT_EQ(visibleAnswers(), 2);
  ASSERT_EQ(sink.answers.size(), 3u);
  for (const auto& [given, expected] : {std::pair{0, 3}, {1, 4}, {2, 5}}) {
    EXPECT_EQ(sink.answers[given].answer, expected);
    EXPECT_TRUE(sink.answers[given].right);
  }
}

TEST_F(TicketsWindowTest, SpaceOrEnterChoosesTheAnswerTabbedTo) {
  window->showTicketGrid();
  window->ticketGrid()->button(1)->click();
  EXPECT_EQ(QApplication::focusWidget(), window->questionLabel());
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->answerButtons()[0]);
  key(Qt::Key_Space);
  ASSERT_EQ(sink.answers.size(), 1u);
  EXPECT_EQ(sink.answers[0].answer, 1);
  key(Qt::Key_Return);  // "Далее"
  EXPECT_EQ(window->questionLabel()->text(), "Билет 1, вопрос 2");
  EXPECT_EQ(QApplication::focusWidget(), window->questionLabel());
  key(Qt::Key_Tab);
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->answerButtons()[1]);
  key(Qt::Key_Return);
  ASSERT_EQ(sink.answers.size(), 2u);
  EXPECT_EQ(sink.answers[1].answer, 2);
}

TEST_F(TicketsWindowTest, StripCellsOfSkippedQuestionsTakeTheLearnerBack) {
  window->startExam();
  window->skipQuestion();
  window->skipQuestion();
  const auto cells = window->examView()->stripCells();
  EXPECT_EQ(cells[0]->accessibleName(), "Вопрос 1: пропущен");
  EXPECT_EQ(cells[2]->accessibleName(), "Вопрос 3: текущий");
  EXPECT_EQ(cells[5]->accessibleName(), "Вопрос 6: ещё не задан");
  EXPECT_NE(Background(cells[0]), Background(cells[5])) << "skipped looks otherwise";
  EXPECT_TRUE(cells[0]->focusPolicy() & Qt::TabFocus);
  EXPECT_EQ(cells[5]->focusPolicy(), Qt::NoFocus);
  const auto shown = [&] { return window->questionLabel()->text().section(',', 1).trimmed(); };
  cells[5]->click();  // not reached yet: nothing
  EXPECT_EQ(shown(), "вопрос 3");
  cells[0]->click();
  EXPECT_EQ(shown(), "вопрос 1");
  EXPECT_EQ(cells[2]->accessibleName(), "Вопрос 3: пропущен");
  cells[1]->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(shown(), "вопрос 2");
  EXPECT_EQ(QApplication::focusWidget(), window->questionLabel());
}

// The width of a cell's edge as drawn: the black run in from its left side.
int EdgeWidth(QWidget* cell) {
  const QImage image = cell->grab().toImage();
  int width = 0;
  while (width < image.width() / 2 && QColor(image.pixel(width, image.height() / 2)) == Qt::black)
    ++width;
  return width;
}

// Both strips draw their cells from one sheet: the question on show has the
// thick edge, in a drill as in the exam.
TEST_F(TicketsWindowTest, TheStripsMarkTheQuestionOnShowWithAThickEdge) {
  window->startTicket(1);
  window->answer(2);
  window->goOn();
  QApplication::processEvents();
  const auto drill = window->stripCells();
  EXPECT_EQ(EdgeWidth(drill[1]), 3) << "on show";
  EXPECT_EQ(EdgeWidth(drill[0]), 1) << "answered";
  EXPECT_EQ(EdgeWidth(drill[2]), 1) << "ahead";
  EXPECT_EQ(Background(drill[0]), tickets_view::kWrongTint.toStdString());

  window->startExam();
  window->skipQuestion();
  QApplication::processEvents();
  const auto exam = window->examView()->stripCells();
  EXPECT_EQ(EdgeWidth(exam[1]), 3) << "on show";
  EXPECT_EQ(EdgeWidth(exam[2]), 1) << "ahead";
  EXPECT_EQ(Background(exam[0]), "#fff2cc");
}

TEST_F(TicketsWindowTest, LeavingARunningExamAsksAndCountsItAsNotPassed) {
  window->startExam();
  window->answer(rightChoice());
  // "Нет": back to the question.
  window->showTopics();
  ASSERT_EQ(platform().boxes.size(), 1u);
  EXPECT_EQ(platform().boxes[0].text, "Прервать экзамен? Он будет засчитан как не сданный.");
  EXPECT_EQ(platform().boxes[0].buttons, platform::Buttons::YesNo);
  EXPECT_TRUE(window->hasRunningExam());
  EXPECT_EQ(title(), "Билеты ПДД — Экзамен");
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(sink.sets.empty());
  // Enter takes "Нет", the box's default.
  platform().answerByEnter = true;
  window->showTopics();
  EXPECT_EQ(platform().boxes.back().defaultButton, platform::Answer::No);
  EXPECT_TRUE(window->hasRunningExam());
  EXPECT_TRUE(sink.sets.empty());
  platform().answerByEnter = false;
  // "Да": recorded as not passed, and the command goes on.
  platform().answers = {platform::Answer::Yes};
  window->startMarathon();
  EXPECT_EQ(title(), "Билеты ПДД — Все вопросы");
  ASSERT_EQ(sink.sets.size(), 1u);
  EXPECT_EQ(sink.sets[0].mode, tickets::StudyMode::Exam);
  EXPECT_FALSE(sink.sets[0].passed);
  EXPECT_EQ(sink.sets[0].reason, tickets::ExamReason::Interrupted);
  EXPECT_EQ(platform().boxes.size(), 4u);
  // A drill is left without a word; closing the program records a
  // running exam without asking.
  window->startExam();
  platform().clearBoxes();
  window->abandonRunningExam();
  EXPECT_TRUE(platform().boxes.empty());
  ASSERT_EQ(sink.sets.size(), 2u);
  EXPECT_EQ(sink.sets[1].reason, tickets::ExamReason::Interrupted);
  EXPECT_TRUE(window->summaryLabel()->text().contains("вопросов без ответа: 20 из 20"));
  // Closing the window asks too.
  window->startExam();
  platform().answers = {platform::Answer::Yes};
  QPointer<tickets::TicketsWindow> closing = window.release();
  EXPECT_TRUE(closing->close());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  EXPECT_EQ(sink.sets.size(), 3u);
}

TEST_F(TicketsWindowTest, TheExamOnTheOpenDataSet) {
  const QString dataSet = testing_support::OpenDataSet();
  if (!QFileInfo(dataSet + "/questions/A_B/tickets").isDir())
    GTEST_SKIP() << "the open exam data set is not at " << dataSet.toStdString();
  tickets::ImportTickets(dataSet, "A_B", tree.root());
  ASSERT_TRUE(window->LoadBank());
  window->resize(1280, 1000);
  window->startExam();
  QSet<QString> asked;
  for (int i = 0; i < 20; ++i) {
    const auto& q =
        window->bank().questions[window->exam()->items()[window->exam()->current()].question];
    EXPECT_FALSE(asked.contains(q.sameness)) << "asked twice: " << q.id.toStdString();
    asked.insert(q.sameness);
    ASSERT_EQ(visibleAnswers(), q.answers.size()) << q.id.toStdString();
    EXPECT_EQ(window->pictureLabel()->isVisible(), !q.picture.isEmpty()) << q.id.toStdString();
    key(Qt::Key_Space);
    if (q.answers.size() < 5) key(static_cast<Qt::Key>(Qt::Key_1 + q.answers.size()));
    EXPECT_EQ(sink.answers.size(), static_cast<size_t>(i)) << "only an answer of the question";
    key(static_cast<Qt::Key>(Qt::Key_0 + (i == 7 ? wrongChoice() : rightChoice())));
    EXPECT_EQ(visibleExamCells(), i < 19 ? 20 : 25);
  }
  EXPECT_TRUE(window->addedNote()->isVisible());
  for (int i = 0; i < 5; ++i) key(static_cast<Qt::Key>(Qt::Key_0 + rightChoice()));
  EXPECT_TRUE(window->summaryLabel()->text().startsWith("Экзамен сдан.\nОшибок: 1 из 25"));
}

TEST_F(TicketsWindowTest, ExamNeedsTwoFullTicketsButDrillsRun) {
  window->setBank(MakeBank(1));
  window->startExam();
  EXPECT_EQ(platform().boxTexts(),
            QStringList{"Для экзамена нужны хотя бы два полных билета по 20 вопросов."});
  window->startTicket(1);
  EXPECT_EQ(title(), "Билеты ПДД — Билет 1");
}

TEST_F(TicketsWindowTest, MissingBankNamesTheFileAndTheImport) {
  EXPECT_FALSE(window->LoadBank());
  ASSERT_EQ(platform().boxes.size(), 1u);
  const QString text = platform().boxes[0].text;
  EXPECT_TRUE(text.startsWith("Билеты не загружены: нет файла lists/tickets.json"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("zorban-content import"));
}

TEST_F(TicketsWindowTest, PictureScaledToTheWidthAtMostTwiceAndAnUnreadableOneNamed) {
  QImage small(120, 60, QImage::Format_RGB32);
  small.fill(Qt::darkGreen);
  small.save(tree.path("pic.png"));
  tree.writeBytes("FILE/tickets/bad.jpg", "not a picture");
  // Never opened: open() would wait for a writer for ever.
  ZORBAN_POSIX_ONLY("a FIFO");
  testing_support::FifoGuard fifo(tree.path("FILE/tickets/pipe.jpg"));
  ASSERT_TRUE(fifo.made());
  // Sparse: refused by its size, never read whole.
  tree.writeBytes("FILE/tickets/huge.jpg", "\xFF\xD8\xFF");
  ASSERT_TRUE(QFile::resize(tree.path("FILE/tickets/huge.jpg"), qint64{6} * 1024 * 1024 * 1024));
  tickets::TicketBank bank = MakeBank(1);
  bank.questions[0].picture = "pic.png";
  bank.questions[1].picture = "FILE/tickets/bad.jpg";
  bank.questions[2].picture = "FILE/tickets/pipe.jpg";
  bank.questions[3].picture = "FILE/tickets/huge.jpg";
  window->setBank(bank);
  window->resize(1280, 1000);
  window->startTicket(1);
  EXPECT_EQ(window->pictureLabel()->pixmap().size(), QSize(240, 120));
  window->answer(1);
  window->goOn();
  EXPECT_FALSE(window->pictureLabel()->isVisible());
  EXPECT_EQ(window->pictureNote()->text(), "Рисунок не прочитан: FILE/tickets/bad.jpg");
  EXPECT_EQ(window->questionLabel()->text(), "Билет 1, вопрос 2");
  window->answer(1);
  window->goOn();
  EXPECT_EQ(window->pictureNote()->text(), "Рисунок не прочитан: FILE/tickets/pipe.jpg");
  window->answer(1);
  window->goOn();
  EXPECT_EQ(window->pictureNote()->text(), "Рисунок не прочитан: FILE/tickets/huge.jpg");
  EXPECT_FALSE(fifo.openedForReading());
}

// Background and text colour of a widget as it is drawn: the commonest
// colour inside its edge, and the one that stands out most from it.
std::pair<QColor, QColor> RenderedColours(QWidget* w) {
  const QImage image = w->grab().toImage();
  const QRect inside = image.rect().adjusted(4, 4, -4, -4);
  std::map<QRgb, int> counts;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y)];
  if (counts.empty()) return {};
  const auto commonest = std::max_element(counts.begin(), counts.end(),
                                          [](auto a, auto b) { return a.second < b.second; });
  const QColor background(commonest->first);
  QColor text = background;
  for (const auto& [rgb, count] : counts)
    if (testing_support::ContrastRatio(background, QColor(rgb)) >
        testing_support::ContrastRatio(background, text))
      text = QColor(rgb);
  return {background, text};
}

TEST_F(TicketsWindowTest, MarksKeepTheirContrastAndTextGrowsWithTheWindow) {
  tickets::TicketBank bank = MakeBank(1);
  bank.questions[0].answers[2] =
      QStringLiteral("Длинный ответ, который не уместится в строку; ").repeated(12);
  window->setBank(bank);
  window->resize(1000, 760);
  window->startTicket(1);
  const double small = window->questionLabel()->font().pointSizeF();
  window->resize(1900, 1000);
  EXPECT_GT(window->questionLabel()->font().pointSizeF(), small * 1.5);
  window->resize(1240, 900);
  QApplication::processEvents();
  // A long answer wraps inside its button, never cut off.
  QLabel* longText = window->answerButtons()[2]->findChild<QLabel*>();
  ASSERT_NE(longText, nullptr);
  EXPECT_GE(longText->height(), longText->heightForWidth(longText->width()));
  EXPECT_GT(longText->height(), 2 * longText->fontMetrics().height());

  window->answer(2);
  std::vector<QWidget*> marked{window->answerButtons()[0], window->answerButtons()[1],
                               window->stripCells()[0], window->feedbackLabel()};
  for (QWidget* w : marked) {
    const auto [background, text] = RenderedColours(w);
    EXPECT_GE(testing_support::ContrastRatio(background, text), 4.5)
        << w->accessibleName().toStdString() << " " << background.name().toStdString() << " "
        << text.name().toStdString();
  }
  EXPECT_EQ(Background(window->answerButtons()[0]), tickets_view::kRightTint.toStdString());
  EXPECT_EQ(Background(window->answerButtons()[1]), tickets_view::kWrongTint.toStdString());
  EXPECT_EQ(Background(window->stripCells()[0]), tickets_view::kWrongTint.toStdString());
  EXPECT_EQ(window->answerButtons()[0]->accessibleDescription(), "правильный ответ");
  EXPECT_EQ(window->answerButtons()[1]->accessibleDescription(), "ваш ответ, неправильный");
}

TEST_F(TicketsWindowTest, ColouredTicketsAndMarkedAnswersGrowWithTheOthers) {
  window->resize(1000, 760);
  window->setTicketColorProvider([](int ticket) {
    return TicketMark{ticket == 2 ? QStringLiteral("#a5d6a7") : QString(), {}};
  });
  window->showTicketGrid();
  QApplication::processEvents();
  window->resize(1900, 1000);
  QApplication::processEvents();
  EXPECT_EQ(window->ticketGrid()->button(2)->fontInfo().pixelSize(),
            window->ticketGrid()->button(1)->fontInfo().pixelSize());
  // So do marked answers.
  window->resize(1000, 760);
  window->startTicket(1);
  window->answer(2);
  QApplication::processEvents();
  window->resize(1900, 1000);
  QApplication::processEvents();
  const auto textOf = [&](int i) { return window->answerButtons()[i]->findChild<QLabel*>(); };
  EXPECT_EQ(textOf(0)->fontInfo().pixelSize(), textOf(2)->fontInfo().pixelSize());
}

TEST_F(TicketsWindowTest, EveryControlHasANameAndTakesTheFocus) {
  for (auto show : {&tickets::TicketsWindow::showTicketGrid, &tickets::TicketsWindow::showTopics,
                    &tickets::TicketsWindow::startExam, &tickets::TicketsWindow::startMarathon}) {
    (window.get()->*show)();
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
      if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractItemView*>(w)) continue;
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
      EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->accessibleName().toStdString();
    }
  }
}

}  // namespace
