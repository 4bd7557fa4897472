#include "learning/fsrs.h"

#include <algorithm>
#include <cmath>

namespace learning::fsrs {

namespace {

constexpr const std::array<double, 19>& w = kDefaultWeights;
constexpr double kMinStability = 0.01;

double Clamp(double difficulty) { return std::clamp(difficulty, 1.0, 10.0); }

int G(Grade grade) { return static_cast<int>(grade); }

// D0(G) = w4 − e^(w5·(G−1)) + 1
double InitialDifficulty(Grade grade) { return Clamp(w[4] - std::exp(w[5] * (G(grade) - 1)) + 1); }

// ΔD = −w6·(G−3), damped linearly towards 10, then mean-reverted to D0(Easy).
double NextDifficulty(double difficulty, Grade grade) {
  const double delta = -w[6] * (G(grade) - 3);
  const double damped = difficulty + delta * (10 - difficulty) / 9;
  return Clamp(w[7] * InitialDifficulty(Grade::Easy) + (1 - w[7]) * damped);
}

// S'r = S·(e^w8·(11−D)·S^−w9·(e^(w10·(1−R))−1)·hard·easy + 1)
double StabilityAfterRecall(const MemoryState& s, double r, Grade grade) {
  const double hard = grade == Grade::Hard ? w[15] : 1.0;
  const double easy = grade == Grade::Easy ? w[16] : 1.0;
  return s.stability * (std::exp(w[8]) * (11 - s.difficulty) * std::pow(s.stability, -w[9]) *
                            (std::exp(w[10] * (1 - r)) - 1) * hard * easy +
                        1);
}

// S'f = w11·D^−w12·((S+1)^w13 − 1)·e^(w14·(1−R)), never above S / e^(w17·w18)
// (what a same-day Again would leave).
double StabilityAfterLapse(const MemoryState& s, double r) {
  const double forgotten = w[11] * std::pow(s.difficulty, -w[12]) *
                           (std::pow(s.stability + 1, w[13]) - 1) * std::exp(w[14] * (1 - r));
  return std::clamp(forgotten, kMinStability, s.stability / std::exp(w[17] * w[18]));
}

// S' = S·e^(w17·(G − 3 + w18))
double StabilitySameDay(double stability, Grade grade) {
  return std::max(kMinStability, stability * std::exp(w[17] * (G(grade) - 3 + w[18])));
}

}  // namespace

double Retrievability(double elapsedDays, double stability) {
  if (stability <= 0) return 0.0;
  return std::pow(1 + kFactor * std::max(0.0, elapsedDays) / stability, kDecay);
}

double IntervalDays(double stability, double retention) {
  return stability / kFactor * (std::pow(retention, 1 / kDecay) - 1);
}

MemoryState FirstReview(Grade grade) {
  return {std::max(kMinStability, w[static_cast<size_t>(G(grade) - 1)]), InitialDifficulty(grade)};
}

MemoryState Review(const MemoryState& state, int elapsedDays, Grade grade) {
  MemoryState next;
  next.difficulty = NextDifficulty(state.difficulty, grade);
  if (elapsedDays <= 0) {
    next.stability = StabilitySameDay(state.stability, grade);
    return next;
  }
  const double r = Retrievability(elapsedDays, state.stability);
  next.stability =
      grade == Grade::Again ? StabilityAfterLapse(state, r) : StabilityAfterRecall(state, r, grade);
  return next;
}

}  // namespace learning::fsrs
