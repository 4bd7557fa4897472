#pragma once
// Fits FSRS-6's 21 weights to a review log, as FSRS's own optimiser does:
// the log loss of each later answer's predicted chance of recall, with a
// pull towards the starting weights scaled by how much the published
// defaults vary between collections, minimised by Adam over shuffled
// batches with a cosine-falling step, each weight kept within its bounds.
// The gradient is exact: the model's formulas run over numbers that carry
// their derivatives by all 21 weights. Pure: no Qt, no clock; the caller
// runs it off the GUI thread.

#include "learning/fsrs.h"

#include <atomic>
#include <functional>
#include <vector>

namespace learning::fsrs {

struct LoggedAnswer {
  int elapsedDays = 0;  // whole days since the answer before (the first: 0)
  bool right = false;
};
// One learner's answers to one question, in order.
using AnswerHistory = std::vector<LoggedAnswer>;

// A log needs this many scored answers before it is fitted (fewer say more
// of chance than of the class); a learner's own, the same.
inline constexpr long long kMinReviewsToFit = 1000;

// How well weights predict a log, over the answers it scores: every later
// answer given a day or more after the one before (on the same day the
// model's chance is 1). Log loss is the mean; RMSE is between the predicted
// and the actual share right over 20 bins of the predicted chance,
// weighted by each bin's answers.
struct Fitness {
  double logLoss = 0;
  double rmseBins = 0;
  long long reviews = 0;
};
Fitness Evaluate(const std::vector<AnswerHistory>& log, const Weights& weights);
long long ScoredReviews(const std::vector<AnswerHistory>& log);

struct FitOptions {
  int epochs = 5;
  int batchReviews = 512;
  double learningRate = 0.04;
  double penalty = 1.0;                     // the weight of the pull towards the start
  unsigned seed = 2027;                     // the batches' shuffle
  long long minReviews = kMinReviewsToFit;  // fewer scored answers: no fit
};

struct FitResult {
  Weights weights = kDefaultWeights;
  Fitness before;          // with the starting weights
  Fitness after;           // with `weights`
  bool fitted = false;     // too few answers, or no better than the start: false
  bool cancelled = false;  // stopped by `cancel`: `weights` is the start
};

// `progress` is called with the share done (0..1) on the calling thread;
// `cancel` is looked at between batches.
FitResult Fit(const std::vector<AnswerHistory>& log, const Weights& start = kDefaultWeights,
              const FitOptions& options = {}, const std::function<void(double)>& progress = nullptr,
              const std::atomic<bool>* cancel = nullptr);

// A review log drawn from known weights, for tests and benchmarks:
// `histories` questions, each answered a few times at spaced or random
// gaps, a mistake often reviewed again the same day (right then at 80 %).
std::vector<AnswerHistory> SimulateLog(const Weights& truth, int histories, unsigned seed);

}  // namespace learning::fsrs
