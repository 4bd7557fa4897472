#include "learning/fsrs.h"
#include "learning/memoryplan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using learning::fsrs::Grade;

constexpr double kTolerance = 1e-5;

// The expected values were worked out from the published FSRS-5 formulas
// with the default weights w0..w18, step by step, e.g. for Good, Good:
//   D0(Good) = w4 − e^(2·w5) + 1 = 8.1949 − e^1.069 = 5.282434
//   R(3, 3.173) = (1 + 19/81 · 3/3.173)^−0.5 = 0.90001
//   S' = 3.173 · (e^w8 · (11 − D) · 3.173^−w9 · (e^(w10·(1−R)) − 1) + 1) = 10.738926
//   D' = w7 · D0(Easy) + (1 − w7) · (D − 0) = 5.272968
struct Step {
  int elapsedDays;  // since the answer before; the first answer ignores it
  Grade grade;
  double stability;
  double difficulty;
};

struct History {
  const char* what;
  std::vector<Step> steps;
};

TEST(Fsrs, MemoryAfterEachAnswerMatchesTheFormulas) {
  const History histories[] = {
      {"right, right, right",
       {{0, Grade::Good, 3.173, 5.282434},
        {3, Grade::Good, 10.738926, 5.272968},
        {8, Grade::Good, 28.578575, 5.263545}}},
      {"right, then a lapse, then right again",
       {{0, Grade::Good, 3.173, 5.282434},
        {3, Grade::Again, 1.055561, 6.796933},
        {1, Grade::Good, 3.168997, 6.780499}}},
      {"wrong, right the same day, right the next day",
       {{0, Grade::Again, 0.40255, 7.1949},
        {0, Grade::Good, 0.566698, 7.176636},
        {1, Grade::Good, 2.480519, 7.158456}}},
      {"right, wrong the same day",
       {{0, Grade::Good, 3.173, 5.282434}, {0, Grade::Again, 1.589764, 6.796933}}},
  };
  for (const History& history : histories) {
    SCOPED_TRACE(history.what);
    learning::fsrs::MemoryState state;
    for (size_t i = 0; i < history.steps.size(); ++i) {
      const Step& step = history.steps[i];
      state = i == 0 ? learning::fsrs::FirstReview(step.grade)
                     : learning::fsrs::Review(state, step.elapsedDays, step.grade);
      EXPECT_NEAR(state.stability, step.stability, kTolerance) << "answer " << i + 1;
      EXPECT_NEAR(state.difficulty, step.difficulty, kTolerance) << "answer " << i + 1;
    }
  }
}

TEST(Fsrs, RecallFallsToNinetyPercentAfterStabilityDays) {
  EXPECT_DOUBLE_EQ(learning::fsrs::Retrievability(0, 3.173), 1.0);
  EXPECT_NEAR(learning::fsrs::Retrievability(10, 10), 0.9, 1e-12);
  EXPECT_NEAR(learning::fsrs::Retrievability(1, 3.173), 0.964968, kTolerance);
  EXPECT_NEAR(learning::fsrs::IntervalDays(10), 10.0, 1e-9);
}

const QDate kMonday(2026, 3, 2);

TEST(MemoryPlan, DueQuestionsAreTheLeastLikelyRememberedFirst) {
  // A mistake is relearnt the same day, a first right answer after three.
  const learning::QuestionMemory wrong = learning::Remember({}, "wrong", false, kMonday);
  const learning::QuestionMemory right = learning::Remember({}, "right", true, kMonday);
  EXPECT_EQ(learning::DueDay(wrong), kMonday);
  EXPECT_EQ(learning::DueDay(right), kMonday.addDays(3));

  const std::vector<learning::QuestionMemory> all = {right, wrong};
  EXPECT_EQ(learning::DueQuestions(all, kMonday), QStringList({"wrong"}));
  EXPECT_EQ(learning::DueQuestions(all, kMonday.addDays(5)), QStringList({"wrong", "right"}));
}

TEST(MemoryPlan, AMistakeIsRelearntTheSameDayThenSpacedAgain) {
  struct Step {
    int day;  // after kMonday
    bool right;
    int dueAfter;  // days after the answer's day; 0: again that day
  };
  // One question's answers in order, and when each makes it due.
  const Step steps[] = {
      {0, false, 0},  // wrong at the first try: again today
      {0, false, 0},  // wrong again the same day: still today
      {0, true, 1},   // right in the relearning step: tomorrow at the earliest
      {1, true, 2},   // right the next day: spaced further
      {3, false, 0},  // a lapse later on: relearnt that day
      {3, true, 1},
  };
  std::optional<learning::QuestionMemory> memory;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const QDate day = kMonday.addDays(steps[i].day);
    memory = learning::Remember(memory, "q", steps[i].right, day);
    EXPECT_EQ(memory->relearning, !steps[i].right);
    EXPECT_EQ(day.daysTo(learning::DueDay(*memory)), steps[i].dueAfter);
    EXPECT_EQ(learning::DueQuestions({*memory}, day).size(), steps[i].dueAfter == 0 ? 1 : 0);
  }
}

TEST(MemoryPlan, AnswerDatedBeforeTheLastCountsAsTheSameDay) {
  const learning::QuestionMemory first = learning::Remember({}, "q", true, kMonday);
  const learning::QuestionMemory back = learning::Remember(first, "q", true, kMonday.addDays(-5));
  const learning::fsrs::MemoryState sameDay = learning::fsrs::Review(first.state, 0, Grade::Good);
  EXPECT_DOUBLE_EQ(back.state.stability, sameDay.stability);
  EXPECT_EQ(back.lastReview, kMonday);
}

}  // namespace
