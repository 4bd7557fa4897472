#include "learning/fsrs.h"
#include "learning/memoryplan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using learning::fsrs::Grade;

constexpr double kTolerance = 1e-5;

// The expected values were worked out from the published FSRS-6 formulas
// with the default weights w0..w20, step by step, e.g. for Good, Good:
//   D0(Good) = w4 − e^(2·w5) + 1 = 2.118104
//   F = 0.9^(−1/w20) − 1 = 0.980346; R(3, 2.3065) = (1 + F · 3/2.3065)^−w20
//   S' = S · (e^w8 · (11 − D) · S^−w9 · (e^(w10·(1−R)) − 1) + 1) = 13.826904
//   D' = w7 · D0(Easy, unclamped) + (1 − w7) · D = 2.111214
// and on the same day S' = S · e^(w17·(G − 3 + w18)) · S^−w19, at least S
// for Good.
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
       {{0, Grade::Good, 2.3065, 2.118104},
        {3, Grade::Good, 13.826904, 2.111214},
        {8, Grade::Good, 42.062960, 2.104331}}},
      {"right, then a lapse, then right again",
       {{0, Grade::Good, 2.3065, 2.118104},
        {3, Grade::Again, 0.636851, 7.394503},
        {1, Grade::Good, 2.446611, 7.382337}}},
      {"wrong, right the same day, right the next day",
       {{0, Grade::Again, 0.212, 6.4133},
        {0, Grade::Good, 0.246689, 6.402115},
        {1, Grade::Good, 2.021477, 6.390941}}},
      {"right, wrong the same day",
       {{0, Grade::Good, 2.3065, 2.118104}, {0, Grade::Again, 0.775084, 7.394503}}},
      {"wrong three times the same day",
       {{0, Grade::Again, 0.212, 6.4133},
        {0, Grade::Again, 0.083357, 8.806304},
        {0, Grade::Again, 0.034851, 9.592869}}},
      {"right, hard, easy",
       {{0, Grade::Good, 2.3065, 2.118104},
        {2, Grade::Hard, 7.513320, 4.752858},
        {5, Grade::Easy, 32.478731, 2.984737}}},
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
  EXPECT_DOUBLE_EQ(learning::fsrs::Retrievability(0, 2.3065), 1.0);
  EXPECT_NEAR(learning::fsrs::Retrievability(10, 10), 0.9, 1e-12);
  EXPECT_NEAR(learning::fsrs::Retrievability(1, 2.3065), 0.946847, kTolerance);
  EXPECT_NEAR(learning::fsrs::IntervalDays(10), 10.0, 1e-9);
  // The chosen retention moves the day: the curve of the defaults is flat.
  EXPECT_NEAR(learning::fsrs::IntervalDays(10, 0.8), 33.159598, kTolerance);
  EXPECT_NEAR(learning::fsrs::IntervalDays(10, 0.95), 4.025587, kTolerance);
  // Another decay w20 keeps R(S, S) = 0.9.
  learning::fsrs::Weights steep = learning::fsrs::kDefaultWeights;
  steep[20] = 0.5;
  EXPECT_NEAR(learning::fsrs::Retrievability(7, 7, steep), 0.9, 1e-12);
  EXPECT_LT(learning::fsrs::Retrievability(30, 7, steep), learning::fsrs::Retrievability(30, 7));
}

TEST(Fsrs, StoredWeightsAreKeptWithinTheirBounds) {
  learning::fsrs::Weights wild = learning::fsrs::kDefaultWeights;
  wild[0] = -3;
  wild[7] = 2;
  wild[20] = std::nan("");
  const learning::fsrs::Weights kept = learning::fsrs::Clamped(wild);
  EXPECT_DOUBLE_EQ(kept[0], 0.001);
  EXPECT_DOUBLE_EQ(kept[7], 0.75);
  EXPECT_DOUBLE_EQ(kept[20], learning::fsrs::kDefaultWeights[20]);
  EXPECT_EQ(learning::fsrs::Clamped(learning::fsrs::kDefaultWeights),
            learning::fsrs::kDefaultWeights);
}

const QDate kMonday(2026, 3, 2);

TEST(MemoryPlan, DueQuestionsAreTheLeastLikelyRememberedFirst) {
  // A mistake is relearnt the same day, a first right answer after two.
  const learning::QuestionMemory wrong = learning::Remember({}, "wrong", false, kMonday);
  const learning::QuestionMemory right = learning::Remember({}, "right", true, kMonday);
  EXPECT_EQ(learning::DueDay(wrong), kMonday);
  EXPECT_EQ(learning::DueDay(right), kMonday.addDays(2));
  // A lower retention asked for spaces it further, a higher one closer.
  EXPECT_EQ(learning::DueDay(right, {learning::fsrs::kDefaultWeights, 0.8}), kMonday.addDays(8));
  EXPECT_EQ(learning::DueDay(right, {learning::fsrs::kDefaultWeights, 0.95}), kMonday.addDays(1));
  // So does a class whose fitted curve falls more slowly.
  learning::fsrs::Weights slow = learning::fsrs::kDefaultWeights;
  slow[2] = 6;
  const learning::QuestionMemory rightInSlow = learning::Remember({}, "right", true, kMonday, slow);
  EXPECT_EQ(learning::DueDay(rightInSlow, {slow, 0.9}), kMonday.addDays(6));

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
      {1, true, 1},   // right the next day: still hard, tomorrow again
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
