#include "training/turnrules.h"

#include <gtest/gtest.h>

namespace {

using training::Answer;
using training::JudgeAnswer;
using training::Tally;
using training::TurnOutcome;

struct Case {
  const char* name;
  Answer answer;
  bool right;
  const char* feedback;
  bool closes;
  bool removal;
  Tally tally;
};

// One row per verdict of every kind of turn.
const Case kCases[] = {
    {"sign name wrong",
     {tmSignNames, 1, 0, 2},
     false,
     "Знак 2. Ответ не верен.",
     true,
     false,
     Tally::None},
    {"sign name right, more to name",
     {tmSignNames, 0, 2, 2},
     true,
     "Знак 1. Ответ верен. Кликните мышкой знак № 2.",
     false,
     false,
     Tally::None},
    {"sign name right, the third",
     {tmSignNames, 2, 1, 1},
     true,
     "Вы успешно ответили на три вопроса. Вы можете удалить первый угаданный номер!",
     true,
     true,
     Tally::None},
    {"marking name wrong",
     {tmMarkingNames, 0, 1, 0},
     false,
     "Разметка номер 1 Ответ не верен.",
     true,
     false,
     Tally::None},
    {"marking name right, more to name",
     {tmMarkingNames, 1, 0, 0},
     true,
     "Номер разметки 2. Ответ верен. Кликните мышкой разметку № 3.",
     false,
     false,
     Tally::None},
    {"sign placement wrong",
     {tmSignPlacement, 0, 2, 0},
     false,
     "Ответ 3. Ответ не верен. Правильный ответ - 1.",
     true,
     false,
     Tally::None},
    {"sign placement right",
     {tmSignPlacement, 0, 1, 1},
     true,
     "Ответ: 2. Вы успешно ответили на вопрос. Вы можете удалить данный знак из списка!",
     true,
     true,
     Tally::None},
    {"marking rule right",
     {tmMarkingRules, 0, 0, 0},
     true,
     "Ответ: 1. Вы успешно ответили на вопрос. Вы можете удалить данный вид разметки из списка!",
     true,
     true,
     Tally::None},
    {"competition wrong",
     {tmCompetition, 0, 0, 2},
     false,
     "Ответ 1. Ответ не верен. Правильный ответ - 3.",
     true,
     false,
     Tally::Failure},
    {"vehicle admission right",
     {tmVehicleAdmission, 0, 2, 2},
     true,
     "Ответ: 3. Вы успешно ответили на вопрос. Вы можете удалить данный вопрос из списка!",
     true,
     true,
     Tally::Success},
    {"exam right", {tmExam, 0, 1, 1}, true, "", true, false, Tally::Success},
    {"exam wrong", {tmExam, 0, 1, 2}, false, "", true, false, Tally::Failure},
    {"finished", {tmFinished, 0, 1, 1}, false, "", true, false, Tally::None},
};

TEST(TurnRules, EveryVerdictWithItsFeedback) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const TurnOutcome outcome = JudgeAnswer(c.answer);
    EXPECT_EQ(outcome.right, c.right);
    EXPECT_EQ(outcome.feedback, QString::fromUtf8(c.feedback));
    EXPECT_EQ(outcome.closesTurn, c.closes);
    EXPECT_EQ(outcome.offersRemoval, c.removal);
    EXPECT_EQ(outcome.tally, c.tally);
  }
}

TEST(TurnRules, NamesShowTheirOrderOnceTheTurnClosesAndTheExamMovesOn) {
  EXPECT_TRUE(JudgeAnswer({tmSignNames, 1, 0, 2}).showsPicturesInOrder);
  EXPECT_TRUE(JudgeAnswer({tmMarkingNames, 2, 0, 0}).showsPicturesInOrder);
  EXPECT_FALSE(JudgeAnswer({tmMarkingNames, 1, 0, 0}).showsPicturesInOrder);
  EXPECT_FALSE(JudgeAnswer({tmSignPlacement, 0, 0, 1}).showsPicturesInOrder);
  for (int slot : {0, 1}) EXPECT_TRUE(JudgeAnswer({tmExam, 0, slot, 0}).removesQuestion);
  EXPECT_FALSE(JudgeAnswer({tmCompetition, 0, 0, 0}).removesQuestion);
}

TEST(ModeTable, EveryModeHasItsRowAndTheFirstAidDrillRunsAsTheAdmissionDrill) {
  using training::ModeKind;
  const std::pair<int, ModeKind> kinds[] = {
      {tmSignNames, ModeKind::Names},
      {tmMarkingNames, ModeKind::Names},
      {tmSignPlacement, ModeKind::Placement},
      {tmMarkingRules, ModeKind::Placement},
      {tmCompetition, ModeKind::Competition},
      {tmVehicleAdmission, ModeKind::BankDrill},
      {tmExam, ModeKind::Exam},
      {tmFirstAid, ModeKind::BankDrill},
      {tmFinished, ModeKind::None},
      {0, ModeKind::None},
      {9, ModeKind::None},
  };
  for (const auto& [mode, kind] : kinds) EXPECT_EQ(training::Mode(mode).kind, kind) << mode;
  for (int mode = tmSignNames; mode <= tmFirstAid; ++mode)
    EXPECT_EQ(training::Mode(mode).bank, mode >= tmCompetition) << mode;
  EXPECT_EQ(training::Mode(tmFirstAid).runsAs, tmVehicleAdmission);
  EXPECT_EQ(training::Mode(tmExam).runsAs, tmExam);
  EXPECT_EQ(training::Mode(tmFirstAid).listFile, "\\lists\\med.html");
}

}  // namespace
