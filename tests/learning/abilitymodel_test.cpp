#include "learning/abilitymodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

TEST(AbilityModel, WithoutAnswersEveryChanceIsAHalf) {
  const learning::AbilityModel model = learning::FitAbilityModel({}, 2, 3);
  EXPECT_NEAR(model.chance(0.0, 0), 0.5, 1e-12);
  EXPECT_NEAR(model.chance(model.unknownAbility().value, 2), 0.5, 1e-12);
  // A question beyond the fit is one of middling difficulty.
  EXPECT_NEAR(model.chance(0.0, 7), 0.5, 1e-12);
}

TEST(AbilityModel, OneLearnerAloneGetsAboutHisOwnAccuracy) {
  // 98 first answers, 87 right (89 %): an unseen question is expected right
  // nearly as often, a little less, as the priors pull towards the middle.
  std::vector<learning::FirstAnswer> answers;
  for (int q = 0; q < 98; ++q) answers.push_back({0, q, q < 87});
  const learning::AbilityModel model = learning::FitAbilityModel(answers, 1, 800);
  const double unseen = model.chance(model.abilities[0].value, 500);
  EXPECT_GT(unseen, 0.80);
  EXPECT_LT(unseen, 0.89);
}

struct Case {
  const char* what;
  int learners;
  int answersEach;
  double tolerance;  // mean absolute error of the chances, against the truth
};

TEST(AbilityModel, RecoversTheChancesOfASimulatedClass) {
  const Case cases[] = {
      {"a large class, every question", 200, 200, 0.04},
      {"a small class, few answers each", 20, 60, 0.13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 random(7);
    std::normal_distribution<double> normal(0.0, 1.0);
    constexpr int kQuestions = 200;
    std::vector<double> ability, difficulty;
    for (int l = 0; l < c.learners; ++l) ability.push_back(1.0 + normal(random));
    for (int q = 0; q < kQuestions; ++q) difficulty.push_back(normal(random));
    std::vector<learning::FirstAnswer> answers;
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int l = 0; l < c.learners; ++l)
      for (int k = 0; k < c.answersEach; ++k) {
        const int q = static_cast<int>((static_cast<unsigned>(l) * 37 + k) % kQuestions);
        answers.push_back({l, q, uniform(random) < Logistic(ability[l] - difficulty[q])});
      }
    const learning::AbilityModel model = learning::FitAbilityModel(answers, c.learners, kQuestions);
    double share = 0.0;
    for (const learning::FirstAnswer& a : answers) share += a.right ? 1.0 : 0.0;
    share /= static_cast<double>(answers.size());
    double error = 0.0, guess = 0.0;
    for (int l = 0; l < c.learners; ++l)
      for (int q = 0; q < kQuestions; ++q) {
        const double truth = Logistic(ability[l] - difficulty[q]);
        error += std::abs(model.chance(model.abilities[l].value, q) - truth);
        guess += std::abs(share - truth);
      }
    EXPECT_LT(error / (c.learners * kQuestions), c.tolerance);
    // Better than the class's share for everyone.
    EXPECT_LT(error, 0.8 * guess);
    // The estimates are surer where there is more to go on.
    EXPECT_LT(model.abilities[0].variance, model.unknownAbility().variance);
  }
}

TEST(AbilityModel, AQuestionEveryoneMissesIsHarderThanOneEveryoneGets) {
  std::vector<learning::FirstAnswer> answers;
  for (int l = 0; l < 10; ++l) {
    answers.push_back({l, 0, false});
    answers.push_back({l, 1, true});
    answers.push_back({l, 2, l % 2 == 0});
  }
  const learning::AbilityModel model = learning::FitAbilityModel(answers, 10, 3);
  EXPECT_GT(model.difficulties[0].value, model.difficulties[2].value);
  EXPECT_GT(model.difficulties[2].value, model.difficulties[1].value);
  // Answers naming no learner or question of the fit are left out.
  answers.push_back({10, 0, true});
  answers.push_back({0, -1, true});
  EXPECT_NEAR(learning::FitAbilityModel(answers, 10, 3).difficulties[0].value,
              model.difficulties[0].value, 1e-12);
}

}  // namespace
