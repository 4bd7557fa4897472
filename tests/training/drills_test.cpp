// The drills on their own, without a window: a screen that writes down what
// it is asked to show, a scripted random source and clock, and small lists
// and banks in a content tree.

#include "tests/support/contentfixture.h"
#include "training/drills/examdrills.h"
#include "training/drills/makedrill.h"
#include "training/drills/namedrill.h"
#include "training/drills/placementdrill.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using training::Drill;
using training::TurnState;

// Writes down every request as one line; counts what the tests ask about.
class RecordingScreen : public training::DrillScreen {
 public:
  QStringList log;
  int second = 0;
  // RandomBelow gives 0 unless told otherwise.
  std::function<int(int)> random = [](int) { return 0; };

  int count(const QString& prefix) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(),
                                          [&](const QString& l) { return l.startsWith(prefix); }));
  }
  QString last(const QString& prefix) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->startsWith(prefix)) return it->mid(prefix.size());
    return {};
  }

  int RandomBelow(int n) override { return n <= 0 ? 0 : random(n) % n; }
  int NewClockSecond() override { return second; }
  void ResetDigitKeys() override { log << "keys reset"; }
  void ShowGroupChooser(const QStringList& entries, const QString& prompt) override {
    log << QStringLiteral("chooser %1: %2").arg(entries.size()).arg(prompt);
  }
  void HideGroupChooser() override { log << "chooser hidden"; }
  void SetInstruction(const QString& text) override { log << "instruction: " + text; }
  void ShowInstruction() override { log << "instruction shown"; }
  void SetCount(const QString& text) override { log << "count: " + text; }
  void SetTallyTexts(const QString& s, const QString& f) override {
    log << "tallies: " + s + " / " + f;
  }
  void ShowFinalTallies(const QString& s, const QString& f) override {
    log << "final tallies: " + s + " / " + f;
  }
  void SetFinishCaption(const QString& caption) override { log << "finish: " + caption; }
  void LoadAnswerPicture(int slot, const QString& path) override {
    log << QStringLiteral("picture %1: %2").arg(slot).arg(QFileInfo(path).fileName());
  }
  void ClearAnswerPicture(int slot) override {
    log << QStringLiteral("picture %1 cleared").arg(slot);
  }
  void LoadSubjectPicture(const QString& path) override {
    log << "subject: " + QFileInfo(path).fileName();
  }
  void ClearSubjectPicture() override { log << "subject cleared"; }
  void ShowPage(int slot, const QString& text) override {
    log << QStringLiteral("page %1: %2").arg(slot).arg(text);
  }
  void SetSlotVisible(int slot, bool visible) override {
    log << QStringLiteral("slot %1 %2").arg(slot).arg(visible ? "shown" : "hidden");
  }
  void ShowQuestionArea() override { log << "question area"; }
  void HideQuestionArea() override { log << "question area hidden"; }
  void HideAnswerPictures() override { log << "pictures hidden"; }
  void OfferNewTurn(bool removal) override { log << (removal ? "offer removal" : "offer new"); }
  void WithdrawOffers() override { log << "withdraw"; }
  void Relayout() override { log << "layout"; }
  void TurnToLeaderboard(bool atOnce) override {
    log << (atOnce ? "leaderboard now" : "leaderboard next tick");
  }
};

class DrillsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n)
      tree.writeBytes(QStringLiteral("FILE/Marking/images/mark25010%1.gif").arg(n), "GIF89a");
  }
  // A sign list whose every code has a picture of its own bytes.
  void writeSigns(const QString& name, const QStringList& lines) {
    tree.writeLines("lists/" + name, lines);
    for (const QString& line : lines)
      tree.writeBytes("FILE/TrafficSigns/images/ts" + line.left(6) + ".gif",
                      "GIF89a" + line.left(6).toLatin1());
  }
  // n number questions "prefix k" whose right option is k mod 3 + 1.
  static QStringList NumberQuestions(const QString& prefix, int n, const QString& filler) {
    QStringList lines;
    for (int k = 0; k < n; ++k)
      lines << QStringLiteral("%1 %2").arg(prefix).arg(k)
            << QStringLiteral("MARK25010%1").arg(k % 3 + 1) << filler << filler;
    return lines;
  }
  void writeBanks(int questions) {
    tree.writeLines("lists/tsmarkexamen.html", NumberQuestions("Знак", questions, "0"));
    tree.writeLines("lists/repair.html", NumberQuestions("Неисправность", questions, "0"));
    tree.writeLines("lists/med.html", NumberQuestions("Помощь", questions, ""));
  }
  std::unique_ptr<Drill> make(int mode) { return training::MakeDrill(mode, screen); }
  void answer(Drill& drill, bool right) {
    drill.Click(right ? drill.RightPosition() : (drill.RightPosition() + 1) % 3);
  }

  testing_support::ContentTree tree;
  RecordingScreen screen;
};

const QStringList kSigns = {"010101 1.1 Переезд со шлагбаумом", "010201 1.2 Переезд без шлагбаума",
                            "010301 1.3.1 Однопутная железная дорога",
                            "010302 1.3.2 Многопутная железная дорога"};

TEST_F(DrillsTest, EveryModeHasItsDrillAndLayout) {
  struct Case {
    int mode;
    const char* drill;
    training::DrillLayout layout;
  };
  const Case cases[] = {
      {tmSignNames, typeid(training::NameDrill).name(), {}},
      {tmMarkingNames, typeid(training::NameDrill).name(), {}},
      {tmSignPlacement, typeid(training::PlacementDrill).name(), {.subjectOnTop = true}},
      {tmMarkingRules, typeid(training::PlacementDrill).name(), {.subjectOnTop = true}},
      {tmCompetition,
       typeid(training::CompetitionDrill).name(),
       {.subjectOnTop = true, .onePage = true, .showsTallies = true}},
      {tmVehicleAdmission,
       typeid(training::BankDrill).name(),
       {.subjectOnTop = true, .onePage = true}},
      {tmExam, typeid(training::ExamDrill).name(), {.subjectOnTop = true, .onePage = true}},
      {tmFirstAid, typeid(training::BankDrill).name(), {.subjectOnTop = true, .onePage = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::unique_ptr<Drill> drill = make(c.mode);
    EXPECT_STREQ(typeid(*drill).name(), c.drill);
    EXPECT_EQ(drill->Layout().subjectOnTop, c.layout.subjectOnTop);
    EXPECT_EQ(drill->Layout().onePage, c.layout.onePage);
    EXPECT_EQ(drill->Layout().showsTallies, c.layout.showsTallies);
    EXPECT_EQ(drill->Mode(), c.mode);
    EXPECT_EQ(drill->State(), TurnState::None);
  }
  // A number that is no mode, and the window before its set-up: no answer
  // is taken and nothing is shown.
  for (int mode : {0, 9, int{tmFinished}}) {
    const std::unique_ptr<Drill> drill = make(mode);
    drill->Setup();
    drill->Click(0);
    drill->NewTurn();
    EXPECT_FALSE(drill->AwaitsAnswer());
    EXPECT_EQ(drill->Counts().failures, 0);
    EXPECT_TRUE(drill->Stop());
  }
}

// The names turn as a table of click sequences: each click is the number
// (0..2) of the item clicked; what the turn then is.
TEST_F(DrillsTest, NamesTurnGoesThroughItsNumbersToItsVerdict) {
  writeSigns("trafficslist.html", kSigns);
  struct Case {
    std::vector<int> numbers;
    TurnState state;
    int named;
    bool removal;
    const char* feedback;
  };
  const Case cases[] = {
      {{0}, TurnState::Open, 1, false, "Знак 1. Ответ верен. Кликните мышкой знак № 2."},
      {{0, 1}, TurnState::Open, 2, false, "Знак 2. Ответ верен. Кликните мышкой знак № 3."},
      {{0, 1, 2},
       TurnState::Closed,
       2,
       true,
       "Вы успешно ответили на три вопроса. Вы можете удалить первый угаданный номер!"},
      {{1}, TurnState::Closed, 0, false, "Знак 1. Ответ не верен."},
      {{0, 0}, TurnState::Closed, 1, false, "Знак 2. Ответ не верен."},
  };
  for (int second : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "second " << second << ", " << c.feedback);
      screen.second = second;
      auto drill = make(tmSignNames);
      auto& names = dynamic_cast<training::NameDrill&>(*drill);
      drill->Setup();
      screen.random = [n = 0](int bound) mutable { return n++ % bound; };
      drill->ChooseGroup(0);
      ASSERT_EQ(drill->State(), TurnState::Open);
      EXPECT_EQ(screen.count("page "), 3);
      for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(names.Place(slot), (second + slot) % 3);
      screen.log.clear();
      for (int number : c.numbers)
        for (int slot = 0; slot < 3; ++slot)
          if (names.Place(slot) == number) {
            drill->Click(slot);
            break;
          }
      EXPECT_EQ(drill->State(), c.state);
      EXPECT_EQ(names.NamedSoFar(), c.named);
      EXPECT_EQ(screen.last("instruction: "), c.feedback);
      EXPECT_EQ(screen.count("offer removal"), c.removal ? 1 : 0);
      // A closed turn puts every picture back beside its own name.
      const bool closed = c.state == TurnState::Closed;
      EXPECT_EQ(screen.count("offer new"), closed ? 1 : 0);
      EXPECT_EQ(screen.count("picture "), closed ? 3 : 0);
      for (int slot = 0; closed && slot < 3; ++slot) {
        const QString code = names.WorkList().at(names.Pick(slot)).left(6);
        EXPECT_TRUE(
            screen.log.contains(QStringLiteral("picture %1: ts%2.gif").arg(slot).arg(code)));
      }
    }
  }
}

TEST_F(DrillsTest, ListDrillRemovesTheLearntItemUntilTheGroupRunsOut) {
  writeSigns("trafficsingsplace.html", kSigns);
  auto drill = make(tmSignPlacement);
  auto& placement = dynamic_cast<training::PlacementDrill&>(*drill);
  drill->Setup();
  EXPECT_TRUE(screen.log.contains("subject: ts1.gif"));
  drill->ChooseGroup(0);
  ASSERT_EQ(placement.WorkList().size(), 4);
  for (qsizetype left = 4; left > 2; --left) {
    SCOPED_TRACE(left);
    ASSERT_TRUE(drill->AwaitsAnswer());
    // Clicks beyond the rules offered are no answer.
    if (placement.SlotCount() < 3) drill->Click(2);
    ASSERT_TRUE(drill->AwaitsAnswer());
    answer(*drill, true);
    EXPECT_EQ(drill->State(), TurnState::Closed);
    const QString asked = placement.WorkList().at(placement.Pick(0));
    drill->RemoveAndGoOn();
    EXPECT_FALSE(placement.WorkList().contains(asked));
  }
  EXPECT_EQ(screen.last("count: "),
            "Изучение установки данной группы знаков закончено. Смените группу знаков.");
  EXPECT_FALSE(drill->AwaitsAnswer());
  EXPECT_FALSE(drill->Finished());  // another group may be chosen
}

// Every bank turn writes its question page once; the competition's removal
// draws twice, and the second question is the one on show.
TEST_F(DrillsTest, BankTurnsWriteTheirPageOnce) {
  writeBanks(4);
  struct Case {
    int mode;
    int pagesAtStart;
    int pagesAfterRemoval;
    int runsAs;
  };
  const Case cases[] = {
      {tmExam, 1, 1, tmExam},
      {tmCompetition, 1, 2, tmCompetition},
      {tmVehicleAdmission, 1, 1, tmVehicleAdmission},
      {tmFirstAid, 1, 1, tmVehicleAdmission},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    screen.log.clear();
    auto drill = make(c.mode);
    drill->Setup();
    EXPECT_EQ(drill->Mode(), c.runsAs);
    EXPECT_EQ(screen.count("page "), c.pagesAtStart);
    EXPECT_EQ(screen.count("page 0: "), c.pagesAtStart);
    ASSERT_TRUE(drill->AwaitsAnswer());
    screen.log.clear();
    answer(*drill, true);
    if (drill->State() == TurnState::Closed) drill->RemoveAndGoOn();
    EXPECT_EQ(screen.count("page "), c.pagesAfterRemoval);
    EXPECT_EQ(screen.count("keys reset"), c.pagesAfterRemoval);
    EXPECT_TRUE(drill->AwaitsAnswer());
    screen.log.clear();
    if (c.mode == tmExam) continue;
    answer(*drill, false);
    drill->NewTurn();
    EXPECT_EQ(screen.count("page "), 1);
  }
}

TEST_F(DrillsTest, ExamCountsOnlyAndEndsWithItsVerdict) {
  writeBanks(10);  // thirty questions: twenty are drawn
  struct Case {
    int wrong;
    const char* verdict;
    const char* caption;
  };
  const Case cases[] = {
      {0, "Правильных ответов - 20. Неверных - 0. Экзамен сдан!",
       "Экзамен закончен. Поздравляю с успехом!"},
      {2, "Правильных ответов - 18. Неверных - 2. Экзамен сдан!",
       "Экзамен закончен. Поздравляю с успехом!"},
      {3, "Правильных ответов - 17. Неверных - 3. Экзамен не сдан.",
       "Экзамен закончен. Приходите еще раз!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrong);
    screen.log.clear();
    screen.random = [n = 7](int bound) mutable { return (n += 13) % bound; };
    auto drill = make(tmExam);
    auto& exam = dynamic_cast<training::ExamDrill&>(*drill);
    drill->Setup();
    EXPECT_EQ(exam.QuestionsAsked(), 20);
    EXPECT_EQ(screen.last("count: "), "Осталось ответить на 20 вопросов");
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(drill->AwaitsAnswer()) << i;
      answer(*drill, i >= c.wrong);
    }
    EXPECT_TRUE(drill->Finished());
    EXPECT_FALSE(drill->AwaitsAnswer());
    EXPECT_EQ(screen.last("count: "), c.verdict);
    EXPECT_EQ(screen.last("finish: "), c.caption);
    EXPECT_EQ(screen.count("offer"), 0);  // no feedback, no buttons
    EXPECT_TRUE(drill->Stop());
  }
}

TEST_F(DrillsTest, CompetitionStopsOnTheBoardAndClosesOnlyOnceOver) {
  writeBanks(1);
  auto drill = make(tmCompetition);
  drill->Setup();
  answer(*drill, true);
  drill->NewTurn();
  answer(*drill, false);
  EXPECT_EQ(screen.last("tallies: "), "Успешных ответов: 0 / Неудачных ответов: 0");
  EXPECT_EQ(drill->Counts().score(), 0);
  EXPECT_FALSE(drill->Stop());
  EXPECT_TRUE(screen.log.contains("leaderboard now"));
  EXPECT_TRUE(drill->Finished());
  answer(*drill, true);
  EXPECT_EQ(drill->Counts().successes, 1);
  // Over, its finishing button closes the window.
  EXPECT_TRUE(drill->Stop());

  // Emptied, the bank ends on the board at the next tick, once.
  screen.log.clear();
  auto emptied = make(tmCompetition);
  emptied->Setup();
  for (int i = 0; i < 3; ++i) {
    answer(*emptied, true);
    emptied->RemoveAndGoOn();
  }
  EXPECT_TRUE(emptied->Finished());
  EXPECT_EQ(screen.count("leaderboard"), 1);
  EXPECT_EQ(screen.last("leaderboard "), "next tick");
  EXPECT_EQ(screen.last("final tallies: "), "Успешных ответов: 3 / Неудачных ответов: 0");
}

}  // namespace
