#include "learning/abilitymodel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace learning {

namespace {

constexpr int kMaxSweeps = 50;
constexpr double kTolerance = 1e-4;
// A Newton step never moves an estimate further than this, so that a
// learner with every answer right cannot run off before the prior holds him.
constexpr double kMaxStep = 2.0;

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

struct Slope {
  double gradient = 0.0;
  double curvature = 0.0;
};

// One Newton step on the log posterior, `offset` from the prior's centre
// and `prior` its precision; the size of the step taken.
double Step(double& value, const Slope& slope, double offset, double prior) {
  const double step = std::clamp((slope.gradient - offset * prior) / (slope.curvature + prior),
                                 -kMaxStep, kMaxStep);
  value += step;
  return std::abs(step);
}

}  // namespace

double AbilityModel::chance(double ability, int question) const {
  const Estimate d = question >= 0 && question < static_cast<int>(difficulties.size())
                         ? difficulties[static_cast<size_t>(question)]
                         : Estimate{0.0, kDifficultySpread * kDifficultySpread};
  // The logistic of a normal variable: the probit approximation.
  return Logistic((ability - d.value) / std::sqrt(1.0 + std::numbers::pi * d.variance / 8.0));
}

AbilityModel FitAbilityModel(const std::vector<FirstAnswer>& answers, int learners, int questions) {
  AbilityModel model;
  model.abilities.assign(static_cast<size_t>(std::max(0, learners)), {});
  model.difficulties.assign(static_cast<size_t>(std::max(0, questions)), {});
  std::vector<FirstAnswer> valid;
  valid.reserve(answers.size());
  for (const FirstAnswer& a : answers)
    if (a.learner >= 0 && a.learner < learners && a.question >= 0 && a.question < questions)
      valid.push_back(a);
  std::vector<Slope> ability(model.abilities.size()), difficulty(model.difficulties.size());
  const auto slopes = [&] {
    std::fill(ability.begin(), ability.end(), Slope{});
    std::fill(difficulty.begin(), difficulty.end(), Slope{});
    for (const FirstAnswer& a : valid) {
      const double p = Logistic(model.abilities[static_cast<size_t>(a.learner)].value -
                                model.difficulties[static_cast<size_t>(a.question)].value);
      const double residual = (a.right ? 1.0 : 0.0) - p;
      Slope& l = ability[static_cast<size_t>(a.learner)];
      l.gradient += residual;
      l.curvature += p * (1 - p);
      Slope& q = difficulty[static_cast<size_t>(a.question)];
      q.gradient -= residual;
      q.curvature += p * (1 - p);
    }
  };
  // Block coordinate ascent: a Newton step on every ability given the
  // difficulties (they are independent then), on every difficulty given the
  // abilities, then the class's mean in closed form: the mean of the
  // abilities shrunk towards 0 by its prior.
  const double abilityPrior = 1.0 / (kAbilitySpread * kAbilitySpread);
  const double difficultyPrior = 1.0 / (kDifficultySpread * kDifficultySpread);
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    slopes();
    double moved = 0.0;
    for (size_t l = 0; l < ability.size(); ++l) {
      double& value = model.abilities[l].value;
      moved = std::max(moved, Step(value, ability[l], value - model.mean, abilityPrior));
    }
    slopes();
    for (size_t q = 0; q < difficulty.size(); ++q) {
      double& value = model.difficulties[q].value;
      moved = std::max(moved, Step(value, difficulty[q], value, difficultyPrior));
    }
    double sum = 0.0;
    for (const Estimate& a : model.abilities) sum += a.value;
    const double mean = sum / (static_cast<double>(model.abilities.size()) +
                               kAbilitySpread * kAbilitySpread / (kMeanSpread * kMeanSpread));
    moved = std::max(moved, std::abs(mean - model.mean));
    model.mean = mean;
    if (moved < kTolerance) break;
  }
  // The variances at the optimum: the inverse of each one's curvature.
  slopes();
  for (size_t l = 0; l < ability.size(); ++l)
    model.abilities[l].variance = 1.0 / (ability[l].curvature + abilityPrior);
  for (size_t q = 0; q < difficulty.size(); ++q)
    model.difficulties[q].variance = 1.0 / (difficulty[q].curvature + difficultyPrior);
  return model;
}

}  // namespace learning
