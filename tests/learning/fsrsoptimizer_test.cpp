#include "learning/fsrsoptimizer.h"

#include "learning/memoryfit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

using learning::fsrs::AnswerHistory;
using learning::fsrs::kDefaultWeights;
using learning::fsrs::Weights;

// A class that forgets faster than the defaults say, and whose relearnt
// mistakes stick less: the weights a fit must find again.
Weights Truth() {
  Weights w = kDefaultWeights;
  w[0] = 0.6;    // a first mistake is remembered longer
  w[2] = 1.2;    // a first right answer much shorter
  w[8] = 1.4;    // recall grows stability less
  w[11] = 0.9;   // a lapse keeps less
  w[20] = 0.35;  // a steeper forgetting curve
  return w;
}

TEST(FsrsOptimizer, RecoversTheWeightsASimulatedClassAnsweredBy) {
  const Weights truth = Truth();
  const std::vector<AnswerHistory> train = learning::fsrs::SimulateLog(truth, 12000, 1);
  const std::vector<AnswerHistory> held = learning::fsrs::SimulateLog(truth, 4000, 2);
  const learning::fsrs::FitResult fit = learning::fsrs::Fit(train);
  ASSERT_TRUE(fit.fitted);
  EXPECT_LT(fit.after.logLoss, fit.before.logLoss);

  // On answers it never saw, nearly as good as the truth itself and far
  // better than the defaults.
  const auto byTruth = learning::fsrs::Evaluate(held, truth);
  const auto byFit = learning::fsrs::Evaluate(held, fit.weights);
  const auto byDefaults = learning::fsrs::Evaluate(held, kDefaultWeights);
  EXPECT_LT(byFit.logLoss, byTruth.logLoss + 0.005);
  EXPECT_LT(byFit.rmseBins, 0.02);
  EXPECT_GT(byDefaults.logLoss - byTruth.logLoss, 5 * (byFit.logLoss - byTruth.logLoss));

  // The weights the answers say most about, within a tolerance.
  struct Known {
    int index;
    double tolerance;  // relative
  };
  for (const Known k : {Known{0, 0.25}, Known{2, 0.25}, Known{20, 0.25}}) {
    SCOPED_TRACE(k.index);
    EXPECT_NEAR(fit.weights[k.index], truth[k.index], k.tolerance * truth[k.index]);
  }
  // The chance of recall it predicts, over the states a learner meets.
  for (const double stability : {0.5, 2.0, 10.0, 40.0})
    for (const int days : {1, 3, 10, 30}) {
      SCOPED_TRACE(testing::Message() << stability << " " << days);
      EXPECT_NEAR(learning::fsrs::Retrievability(days, stability, fit.weights),
                  learning::fsrs::Retrievability(days, stability, truth), 0.06);
    }
  // Hard and Easy never occur: their weights stay where they started.
  EXPECT_DOUBLE_EQ(fit.weights[15], kDefaultWeights[15]);
  EXPECT_DOUBLE_EQ(fit.weights[16], kDefaultWeights[16]);
  for (size_t i = 0; i < learning::fsrs::kWeightCount; ++i) {
    EXPECT_GE(fit.weights[i], learning::fsrs::kWeightBounds[i].first) << i;
    EXPECT_LE(fit.weights[i], learning::fsrs::kWeightBounds[i].second) << i;
  }
}

TEST(FsrsOptimizer, TooFewAnswersOrACancelKeepTheStart) {
  const std::vector<AnswerHistory> few = learning::fsrs::SimulateLog(Truth(), 50, 3);
  ASSERT_LT(learning::fsrs::ScoredReviews(few), learning::fsrs::kMinReviewsToFit);
  const auto small = learning::fsrs::Fit(few);
  EXPECT_FALSE(small.fitted);
  EXPECT_EQ(small.weights, kDefaultWeights);

  const std::vector<AnswerHistory> many = learning::fsrs::SimulateLog(Truth(), 3000, 4);
  std::atomic<bool> cancel{false};
  double last = 0;
  int calls = 0;
  const auto stopped = learning::fsrs::Fit(
      many, kDefaultWeights, {},
      [&](double done) {
        EXPECT_GE(done, last);
        last = done;
        if (++calls == 3) cancel = true;
      },
      &cancel);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_FALSE(stopped.fitted);
  EXPECT_EQ(stopped.weights, kDefaultWeights);
  EXPECT_EQ(calls, 3);
}

TEST(FsrsOptimizer, ScoresOnlyAnswersADayOrMoreAfterTheOneBefore) {
  // First answer, a same-day relearning step, then a day later: one scored.
  const std::vector<AnswerHistory> log = {{{0, false}, {0, true}, {1, true}}, {{0, true}}, {}};
  EXPECT_EQ(learning::fsrs::ScoredReviews(log), 1);
  const auto fitness = learning::fsrs::Evaluate(log, kDefaultWeights);
  EXPECT_EQ(fitness.reviews, 1);
  // −ln R(1, S) for the state after Again, then Good the same day.
  const double s = learning::fsrs::Review(learning::fsrs::FirstReview(learning::fsrs::Grade::Again),
                                          0, learning::fsrs::Grade::Good)
                       .stability;
  EXPECT_NEAR(fitness.logLoss, -std::log(learning::fsrs::Retrievability(1, s)), 1e-12);
  EXPECT_NEAR(fitness.rmseBins, 1 - learning::fsrs::Retrievability(1, s), 1e-12);
}

// The installation's weights first, then a learner's own from them; a log
// too short for the installation fits nobody.
TEST(MemoryFit, TheClassFirstThenEachLearnerFromTheClasssWeights) {
  learning::MemoryFitInput input;
  input.installation = learning::fsrs::SimulateLog(Truth(), 3000, 5);
  input.learners = {{4, learning::fsrs::SimulateLog(Truth(), 600, 6)}};
  std::vector<double> shares;
  const auto fitted = learning::FitMemory(
      input, [&](double done) { shares.push_back(done); }, nullptr);
  ASSERT_EQ(fitted.size(), 2u);
  EXPECT_EQ(fitted[0].learner, 0);
  EXPECT_EQ(fitted[1].learner, 4);
  EXPECT_TRUE(fitted[0].fit.fitted);
  // The learner's fit starts where the class's ended: no worse than it.
  EXPECT_LE(fitted[1].fit.after.logLoss,
            learning::fsrs::Evaluate(input.learners[0].second, fitted[0].fit.weights).logLoss);
  ASSERT_FALSE(shares.empty());
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_NEAR(shares.back(), 1.0, 1e-9);
  EXPECT_TRUE(learning::FitSummary(fitted).startsWith("Параметры подобраны по "));

  input.installation.resize(50);
  EXPECT_TRUE(learning::FitMemory(input, nullptr, nullptr).empty());
  EXPECT_TRUE(learning::FitSummary({}).startsWith("Ответов пока мало"));
}

}  // namespace
