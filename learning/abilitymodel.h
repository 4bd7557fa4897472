#pragma once
// How likely a learner answers a question right at the first try, from the
// installation's first answers: a Rasch model, logit P = ability −
// difficulty, fitted by maximum a posteriori with normal priors: the
// abilities spread around the class's mean (itself with a wide prior round
// 0), the difficulties around 0. A learner or a question with few answers
// stays near the middle; with no answers at all every chance is ½. Each
// estimate keeps its variance, so that a chance can take its uncertainty
// into account. Pure: no Qt, no database.

#include <vector>

namespace learning {

// One learner's first answer to one question; both are dense indices.
struct FirstAnswer {
  int learner = 0;
  int question = 0;
  bool right = false;
};

struct Estimate {
  double value = 0.0;
  double variance = 0.0;
};

// The priors' spread, in logits; a class of learners of one bank spreads
// about this much either way.
inline constexpr double kAbilitySpread = 1.0;
inline constexpr double kDifficultySpread = 1.0;
inline constexpr double kMeanSpread = 2.0;

struct AbilityModel {
  double mean = 0.0;                   // of the class's abilities
  std::vector<Estimate> abilities;     // per learner index
  std::vector<Estimate> difficulties;  // per question index

  // A learner the fit never saw: one of the class.
  Estimate unknownAbility() const { return {mean, kAbilitySpread * kAbilitySpread}; }
  // The chance of a right first try at `ability`, averaged over what is
  // unsure about the question's difficulty.
  double chance(double ability, int question) const;
};

AbilityModel FitAbilityModel(const std::vector<FirstAnswer>& answers, int learners, int questions);

}  // namespace learning
