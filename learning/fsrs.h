#pragma once
// The FSRS-6 memory model (the open Free Spaced Repetition Scheduler) with
// its 21 published default parameters: each question's memory is a
// stability S (days until the chance of recall falls to 90 %) and a
// difficulty D (1–10). A right answer is graded Good, a wrong one Again; a
// review on the day of the last one uses the short-term formula. The
// weights may be the defaults or fitted to a class's own answers
// (learning/fsrsoptimizer.h). Pure: no Qt, no clock.
//
// The formulas are templates over the number type, so that the fitting
// runs the very same formulas with derivatives carried along.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace learning::fsrs {

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

inline constexpr std::size_t kWeightCount = 21;
using Weights = std::array<double, kWeightCount>;

// The published FSRS-6 defaults, w0..w20.
inline constexpr Weights kDefaultWeights = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                            0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                            1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

// The range each weight is kept in while it is fitted, as FSRS's own
// optimiser keeps it.
inline constexpr std::array<std::pair<double, double>, kWeightCount> kWeightBounds = {{
    {0.001, 100},  {0.001, 100},  {0.001, 100}, {0.001, 100}, {1, 10},      {0.001, 4},
    {0.001, 4},    {0.001, 0.75}, {0, 4.5},     {0, 0.8},     {0.001, 3.5}, {0.001, 5},
    {0.001, 0.25}, {0.001, 0.9},  {0, 4},       {0, 1},       {1, 6},       {0, 2},
    {0, 2},        {0, 0.8},      {0.1, 0.8},
}};

inline constexpr double kMinStability = 0.001;
inline constexpr double kMaxStability = 36500;

// The chance of recall a review is due at, and the range a learner may
// choose it in.
inline constexpr double kDefaultRetention = 0.9;
inline constexpr double kMinRetention = 0.8;
inline constexpr double kMaxRetention = 0.95;

struct MemoryState {
  double stability = 0.0;   // days
  double difficulty = 0.0;  // 1..10
};

// What the review plan schedules with: the model's weights and the chance
// of recall a review falls due at.
struct Schedule {
  Weights weights = kDefaultWeights;
  double retention = kDefaultRetention;
};

// A weight vector kept within kWeightBounds (a stored one may come from
// anywhere).
Weights Clamped(const Weights& weights);

// The chance of recall `elapsedDays` after the last review:
// R(t, S) = (1 + F·t/S)^−w20 with F = 0.9^(−1/w20) − 1, so that R(S, S) = 0.9.
double Retrievability(double elapsedDays, double stability,
                      const Weights& weights = kDefaultWeights);
// Days after the last review at which recall falls to `retention`.
double IntervalDays(double stability, double retention = kDefaultRetention,
                    const Weights& weights = kDefaultWeights);

// The state after the first answer ever.
MemoryState FirstReview(Grade grade, const Weights& weights = kDefaultWeights);
// The state after a later answer, `elapsedDays` whole days after the last
// one (0: the same day).
MemoryState Review(const MemoryState& state, int elapsedDays, Grade grade,
                   const Weights& weights = kDefaultWeights);

inline Grade GradeOf(bool right) { return right ? Grade::Good : Grade::Again; }

// The formulas over any number type T that has +, −, ·, / with doubles,
// exp, log and pow found by name, and Value(T) giving its double. `W` is
// indexable by weight number, giving T.
namespace formulas {

inline double Value(double x) { return x; }

template <typename T>
T ClampTo(const T& x, double lo, double hi) {
  if (Value(x) < lo) return T(lo);
  if (Value(x) > hi) return T(hi);
  return x;
}

template <typename T>
T Min(const T& a, const T& b) {
  return Value(b) < Value(a) ? b : a;
}

template <typename T, typename W>
T Retrievability(double elapsedDays, const T& stability, const W& w) {
  using std::pow;
  const T decay = -1.0 * w[20];
  const T factor = pow(T(0.9), 1.0 / decay) - 1.0;
  return pow(factor * std::max(0.0, elapsedDays) / stability + 1.0, decay);
}

template <typename T, typename W>
T InitialDifficulty(int grade, const W& w) {
  using std::exp;
  return w[4] - exp(w[5] * static_cast<double>(grade - 1)) + 1.0;
}

// ΔD = −w6·(G−3), damped linearly towards 10, then mean-reverted to an
// unclamped D0(Easy).
template <typename T, typename W>
T NextDifficulty(const T& difficulty, int grade, const W& w) {
  const T delta = -1.0 * w[6] * static_cast<double>(grade - 3);
  const T damped = difficulty + delta * (10.0 - difficulty) / 9.0;
  return ClampTo(w[7] * InitialDifficulty<T>(4, w) + (1.0 - w[7]) * damped, 1.0, 10.0);
}

template <typename T, typename W>
std::pair<T, T> First(int grade, const W& w) {
  return {ClampTo(T(w[static_cast<std::size_t>(grade - 1)]), kMinStability, kMaxStability),
          ClampTo(InitialDifficulty<T>(grade, w), 1.0, 10.0)};
}

// The next (stability, difficulty) after an answer `elapsedDays` after the
// last one.
template <typename T, typename W>
std::pair<T, T> Next(const T& s, const T& d, int elapsedDays, int grade, const W& w) {
  using std::exp;
  using std::pow;
  T next;
  if (elapsedDays <= 0) {
    // Short-term: S' = S·e^(w17·(G−3+w18))·S^−w19, never below S for a
    // right answer.
    T growth = exp(w[17] * (static_cast<double>(grade - 3) + w[18])) * pow(s, -1.0 * w[19]);
    if (grade >= 3 && Value(growth) < 1.0) growth = T(1.0);
    next = s * growth;
  } else {
    const T r = Retrievability<T>(elapsedDays, s, w);
    if (grade == 1) {
      // S'f = w11·D^−w12·((S+1)^w13 − 1)·e^(w14·(1−R)), never above
      // S / e^(w17·w18).
      const T forgotten =
          w[11] * pow(d, -1.0 * w[12]) * (pow(s + 1.0, w[13]) - 1.0) * exp(w[14] * (1.0 - r));
      next = Min(forgotten, s / exp(w[17] * w[18]));
    } else {
      // S'r = S·(e^w8·(11−D)·S^−w9·(e^(w10·(1−R))−1)·hard·easy + 1)
      T factor = exp(w[8]) * (11.0 - d) * pow(s, -1.0 * w[9]) * (exp(w[10] * (1.0 - r)) - 1.0);
      if (grade == 2) factor = factor * w[15];
      if (grade == 4) factor = factor * w[16];
      next = s * (factor + 1.0);
    }
  }
  return {ClampTo(next, kMinStability, kMaxStability), NextDifficulty<T>(d, grade, w)};
}

}  // namespace formulas

}  // namespace learning::fsrs
