/*
 * Fits the 21 memory weights to logged answers by gradient descent. Each history is replayed
 * through the shared formulas, which predict the chance of every scored answer before that answer
 * updates the state. Run on doubles, the replay measures a weight set; run on dual numbers, it
 * also yields the derivative of the loss by each weight, which drives the Adam steps in Fit. Fit
 * measures the whole log before and after and takes the new weights only if the loss fell.
 * SimulateLog makes histories from known weights with the same model.
 */
#include "learning/fsrsoptimizer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace learning::fsrs {

namespace {

// A number with its derivatives by the 21 weights (forward mode).
struct Dual {
  double v = 0;
  std::array<double, kWeightCount> d{};
  Dual() = default;
  Dual(double value) : v(value) {}  // NOLINT: a constant, of no weight
};

// The templates in fsrs.h find this overload, and exp, log and pow below, by argument-dependent
// lookup, so they have to stay in the namespace of Dual.
double Value(const Dual& x) { return x.v; }

Dual operator+(Dual a, const Dual& b) {
  a.v += b.v;
  for (std::size_t i = 0; i < kWeightCount; ++i) a.d[i] += b.d[i];
  return a;
}
Dual operator+(Dual a, double b) {
  a.v += b;
  return a;
}
Dual operator+(double a, Dual b) { return b + a; }
Dual operator-(Dual a, const Dual& b) {
  a.v -= b.v;
  for (std::size_t i = 0; i < kWeightCount; ++i) a.d[i] -= b.d[i];
  return a;
}
Dual operator-(Dual a, double b) {
  a.v -= b;
  return a;
}
Dual operator-(double a, const Dual& b) {
  Dual r;
  r.v = a - b.v;
  for (std::size_t i = 0; i < kWeightCount; ++i) r.d[i] = -b.d[i];
  return r;
}
Dual operator*(const Dual& a, const Dual& b) {
  Dual r;
  r.v = a.v * b.v;
  for (std::size_t i = 0; i < kWeightCount; ++i) r.d[i] = a.d[i] * b.v + a.v * b.d[i];
  return r;
}
Dual operator*(Dual a, double b) {
  a.v *= b;
  for (double& x : a.d) x *= b;
  return a;
}
Dual operator*(double a, Dual b) { return b * a; }
Dual operator/(const Dual& a, const Dual& b) {
  Dual r;
  r.v = a.v / b.v;
  const double inv = 1 / b.v;
  // The quotient rule, (a' − (a/b)·b') / b, reusing the quotient already in r.v.
  for (std::size_t i = 0; i < kWeightCount; ++i) r.d[i] = (a.d[i] - r.v * b.d[i]) * inv;
  return r;
}
Dual operator/(Dual a, double b) { return a * (1 / b); }
Dual operator/(double a, const Dual& b) { return Dual(a) / b; }
Dual exp(Dual a) {
  a.v = std::exp(a.v);
  for (double& x : a.d) x *= a.v;
  return a;
}
Dual log(Dual a) {
  const double inv = 1 / a.v;
  a.v = std::log(a.v);
  for (double& x : a.d) x *= inv;
  return a;
}
// a^b = e^(b·ln a)
Dual pow(const Dual& a, const Dual& b) {
  Dual r;
  // The base must be positive, since its logarithm and its inverse enter the derivative. The
  // formulas keep to this: stability stays at or above 0.001 and difficulty at or above 1.
  const double lna = std::log(a.v);
  r.v = std::pow(a.v, b.v);
  for (std::size_t i = 0; i < kWeightCount; ++i) r.d[i] = r.v * (b.d[i] * lna + b.v * a.d[i] / a.v);
  return r;
}

using DualWeights = std::array<Dual, kWeightCount>;

// How far each weight strays between collections, which scales the pull
// towards the start (FSRS's own figures for its defaults).
constexpr Weights kWeightSpread = {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                   0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                   0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};

constexpr double kEdge = 1e-6;  // a predicted chance is kept off 0 and 1 in the loss

int GradeNumber(bool right) { return static_cast<int>(GradeOf(right)); }

// The predicted chance of each scored answer of `history`, with `visit`
// called as (chance, right).
template <typename T, typename W, typename Visit>
void Replay(const AnswerHistory& history, const W& w, Visit&& visit) {
  // The first answer only sets the state, as nothing precedes it to predict from.
  if (history.empty()) return;
  std::pair<T, T> sd = formulas::First<T>(GradeNumber(history.front().right), w);
  for (std::size_t i = 1; i < history.size(); ++i) {
    const LoggedAnswer& a = history[i];
    // An answer on the same day is not scored but still moves the state below. The visit comes
    // before the update, so a prediction never sees the answer it is judged by.
    if (a.elapsedDays > 0) visit(formulas::Retrievability<T>(a.elapsedDays, sd.first, w), a.right);
    sd = formulas::Next<T>(sd.first, sd.second, a.elapsedDays, GradeNumber(a.right), w);
  }
}

template <typename T>
T LogLoss(const T& chance, bool right) {
  using std::log;
  // Bounds the loss: a wrong answer predicted at 1 costs −ln(1e-6), about 13.8, instead of
  // infinity. Where the clamp takes hold the Dual becomes a constant, so that answer adds nothing
  // to the gradient.
  const T r = formulas::ClampTo(chance, kEdge, 1 - kEdge);
  return right ? -1.0 * log(r) : -1.0 * log(1.0 - r);
}

}  // namespace

// Counts exactly the answers Replay visits: gaps of 0, 3, 0 and 5 days in one history give 2. The
// two conditions have to change together.
long long ScoredReviews(const std::vector<AnswerHistory>& log) {
  long long n = 0;
  for (const AnswerHistory& h : log)
    for (std::size_t i = 1; i < h.size(); ++i) n += h[i].elapsedDays > 0 ? 1 : 0;
  return n;
}

Fitness Evaluate(const std::vector<AnswerHistory>& log, const Weights& weights) {
  constexpr int kBins = 20;
  std::array<double, kBins> predicted{}, actual{}, count{};
  Fitness fitness;
  double loss = 0;
  for (const AnswerHistory& h : log)
    Replay<double>(h, weights, [&](double chance, bool right) {
      loss += LogLoss(chance, right);
      // Bins are 0.05 wide: a chance of 0.87 falls into bin 17. The clamp puts a chance of exactly
      // 1 into the last bin instead of past the end.
      const int bin = std::clamp(static_cast<int>(chance * kBins), 0, kBins - 1);
      predicted[bin] += chance;
      actual[bin] += right ? 1 : 0;
      count[bin] += 1;
      ++fitness.reviews;
    });
  if (fitness.reviews == 0) return fitness;
  fitness.logLoss = loss / static_cast<double>(fitness.reviews);
  double squared = 0;
  for (int b = 0; b < kBins; ++b)
    if (count[b] > 0) {
      // Mean predicted chance less the share answered right, weighted by the bin's answers. With 4
      // answers, predictions summing to 3.2 and 3 right, the gap is 0.05 and adds 0.01 to the sum.
      const double gap = (predicted[b] - actual[b]) / count[b];
      squared += gap * gap * count[b];
    }
  fitness.rmseBins = std::sqrt(squared / static_cast<double>(fitness.reviews));
  return fitness;
}

FitResult Fit(const std::vector<AnswerHistory>& log, const Weights& start,
              const FitOptions& options, const std::function<void(double)>& progress,
              const std::atomic<bool>* cancel) {
  FitResult result;
  result.weights = Clamped(start);
  result.before = Evaluate(log, result.weights);
  result.after = result.before;
  const long long total = result.before.reviews;
  // At least one scored answer is required even when minReviews is 0, because `total` is a divisor
  // below.
  if (total < std::max(1LL, options.minReviews)) return result;

  // Batches of whole histories, of about `batchReviews` scored answers each.
  std::vector<std::size_t> order(log.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 shuffle(options.seed);
  // Rounded up: 1000 scored answers in batches of 512 make 2. Batches run on to the end of a
  // history, so there may be fewer than this but not more, and `step` stays within `steps`.
  const long long batchesPerEpoch =
      std::max<long long>(1, (total + options.batchReviews - 1) / options.batchReviews);
  const long long steps = batchesPerEpoch * std::max(1, options.epochs);

  Weights w = result.weights;
  // The penalty pulls towards the clamped start, which stays fixed while w moves.
  const Weights anchor = w;
  Weights m{}, v{};
  constexpr double kBeta1 = 0.9, kBeta2 = 0.999, kEps = 1e-8;
  long long step = 0;
  for (int epoch = 0; epoch < std::max(1, options.epochs); ++epoch) {
    std::shuffle(order.begin(), order.end(), shuffle);
    std::size_t next = 0;
    while (next < order.size()) {
      // Checked before each batch; a cancelled fit drops its partial weights and hands back the
      // clamped start.
      if (cancel && cancel->load()) {
        result.cancelled = true;
        result.weights = Clamped(start);
        result.after = result.before;
        return result;
      }
      DualWeights dw;
      for (std::size_t i = 0; i < kWeightCount; ++i) {
        // Each weight has derivative 1 by itself and 0 by the others, so every loss computed from
        // dw carries in d[i] its slope by weight i.
        dw[i] = Dual(w[i]);
        dw[i].d[i] = 1;
      }
      Weights gradient{};
      long long batch = 0;
      while (next < order.size() && batch < options.batchReviews) {
        // A history is replayed whole, since each state depends on all the answers before it.
        Replay<Dual>(log[order[next++]], dw, [&](const Dual& chance, bool right) {
          const Dual loss = LogLoss(chance, right);
          for (std::size_t i = 0; i < kWeightCount; ++i) gradient[i] += loss.d[i];
          ++batch;
        });
      }
      // Happens when the histories left in the epoch have no scored answer; a step would divide by
      // zero.
      if (batch == 0) continue;
      // The pull towards the start, its share of the whole log's.
      const double share = static_cast<double>(batch) / static_cast<double>(total);
      ++step;
      // Cosine decay: the full learning rate at the first step, about half of it midway, near zero
      // at the last.
      const double rate = options.learningRate * 0.5 *
                          (1 + std::cos(M_PI * static_cast<double>(step - 1) /
                                        static_cast<double>(std::max<long long>(1, steps))));
      for (std::size_t i = 0; i < kWeightCount; ++i) {
        // Slope of the loss plus that of penalty·(w − anchor)²/spread², per scored answer. The
        // shares of an epoch's batches add up to 1, so the penalty counts once per pass over the
        // log.
        const double g = (gradient[i] + options.penalty * share * 2 * (w[i] - anchor[i]) /
                                            (kWeightSpread[i] * kWeightSpread[i])) /
                         static_cast<double>(batch);
        m[i] = kBeta1 * m[i] + (1 - kBeta1) * g;
        v[i] = kBeta2 * v[i] + (1 - kBeta2) * g * g;
        // Both averages start at 0 and would be too small early on. At step 1, m is 0.1·g, and
        // dividing by 1 − 0.9 restores g; the first move is therefore about `rate`, whatever the
        // gradient's size.
        const double mHat = m[i] / (1 - std::pow(kBeta1, static_cast<double>(step)));
        const double vHat = v[i] / (1 - std::pow(kBeta2, static_cast<double>(step)));
        w[i] -= rate * mHat / (std::sqrt(vHat) + kEps);
      }
      // Clamped after every step because the next replay relies on the bounds: weight 20, for one,
      // is a divisor.
      w = Clamped(w);
      if (progress) progress(std::min(1.0, static_cast<double>(step) / static_cast<double>(steps)));
    }
  }
  const Fitness after = Evaluate(log, w);
  // Weights no better than the start are not taken.
  if (after.logLoss < result.before.logLoss) {
    // Needs a strictly lower loss, so a tie or a NaN leaves the start and its figures in place.
    result.weights = w;
    result.after = after;
    result.fitted = true;
  }
  return result;
}

// Draws each answer from the chance the `truth` weights predict, so that a fit can be compared
// with known weights. Histories have 3 to 10 answers.
std::vector<AnswerHistory> SimulateLog(const Weights& truth, int histories, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> answers(3, 10);
  std::vector<AnswerHistory> log;
  log.reserve(static_cast<std::size_t>(histories));
  for (int h = 0; h < histories; ++h) {
    AnswerHistory history;
    const int n = answers(random);
    // First answers: right as often as in a new class.
    bool right = unit(random) < 0.7;
    history.push_back({0, right});
    MemoryState state = FirstReview(GradeOf(right), truth);
    for (int i = 1; i < n; ++i) {
      // After a wrong answer 60 % of the gaps are 0, the same day. Of the rest, 70 % lie at 0.5 to
      // 1.5 times the scheduled interval, at least one day, and the others are spread over 1 to 30
      // days.
      int gap;
      if (!right && unit(random) < 0.6)
        gap = 0;
      else if (unit(random) < 0.7)
        // Near the schedule's day, for a retention drawn per review.
        gap = std::max(1, static_cast<int>(std::lround(
                              IntervalDays(state.stability, 0.75 + 0.2 * unit(random), truth) *
                              (0.5 + unit(random)))));
      else
        gap = 1 + static_cast<int>(unit(random) * 30);
      // Retrievability at 0 days is 1, which would make every same-day answer right, so a fixed
      // chance stands in.
      const double chance = gap == 0 ? 0.8 : Retrievability(gap, state.stability, truth);
      right = unit(random) < chance;
      history.push_back({gap, right});
      state = Review(state, gap, GradeOf(right), truth);
    }
    log.push_back(std::move(history));
  }
  return log;
}

}  // namespace learning::fsrs
