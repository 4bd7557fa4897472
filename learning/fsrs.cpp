#include "learning/fsrs.h"

namespace learning::fsrs {

Weights Clamped(const Weights& weights) {
  Weights clamped = weights;
  for (std::size_t i = 0; i < kWeightCount; ++i) {
    // A weight that is not a number takes its default.
    if (!std::isfinite(clamped[i])) clamped[i] = kDefaultWeights[i];
    clamped[i] = std::clamp(clamped[i], kWeightBounds[i].first, kWeightBounds[i].second);
  }
  return clamped;
}

double Retrievability(double elapsedDays, double stability, const Weights& weights) {
  if (stability <= 0) return 0.0;
  return formulas::Retrievability<double>(elapsedDays, stability, weights);
}

double IntervalDays(double stability, double retention, const Weights& weights) {
  const double decay = -weights[20];
  const double factor = std::pow(0.9, 1 / decay) - 1;
  return stability / factor * (std::pow(retention, 1 / decay) - 1);
}

MemoryState FirstReview(Grade grade, const Weights& weights) {
  const auto [s, d] = formulas::First<double>(static_cast<int>(grade), weights);
  return {s, d};
}

MemoryState Review(const MemoryState& state, int elapsedDays, Grade grade, const Weights& weights) {
  const auto [s, d] =
      formulas::Next<double>(std::max(state.stability, kMinStability), state.difficulty,
                             elapsedDays, static_cast<int>(grade), weights);
  return {s, d};
}

}  // namespace learning::fsrs
