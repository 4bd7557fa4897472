// Whether the chance of passing means what it says: learners of known
// ability answer part of the open data set's A/B bank (or, without it, 800
// made-up questions), the installation's first answers fit the model, and
// each learner then sits exams by the program's own draw. In every tenth of
// the learners ranked by their predicted chance, the share of exams passed
// lies within five points of the chance predicted.
//
// The learners answer a question they have seen with the memory model's
// own chance (what is checked is the rest); a question they have not seen
// right with the Rasch chance of their true ability and its true
// difficulty.

#include "learning/abilitymodel.h"
#include "learning/passchance.h"
#include "tests/support/opendataset.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/examrules.h"
#include "tickets/ticketimport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>
#include <random>

namespace {

tickets::TicketBank CalibrationBank(bool* real) {
  const QString dataSet = testing_support::OpenDataSet();
  *real = testing_support::HasOpenDataSet(dataSet);
  if (!*real) return tickets_test::MakeBank(40);
  QTemporaryDir dir;
  tickets::ImportTickets(dataSet, "A_B", dir.path());
  return tickets::LoadTicketBank(dir.path());
}

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

struct Learner {
  std::vector<double> truth;  // per question: the chance of a right answer today
  double predicted = 0.0;
  int passed = 0;
};

TEST(PassCalibration, PredictedChanceMatchesExamsTakenInEveryDecile) {
  bool real = false;
  const tickets::TicketBank bank = CalibrationBank(&real);
  const int questions = static_cast<int>(bank.questions.size());
  const QDate today(2026, 3, 2);
  const QDateTime now(today, QTime(12, 0));
  constexpr int kLearners = 400;
  constexpr int kExamsEach = 25;

  std::mt19937 random(20260302);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<double> difficulty;
  for (int q = 0; q < questions; ++q) difficulty.push_back(normal(random));

  // Each learner has answered a first part of his own order of the bank.
  std::vector<Learner> learners(kLearners);
  std::vector<std::vector<learning::QuestionMemory>> memories(kLearners);
  std::vector<learning::FirstAnswer> firsts;
  std::vector<int> order(static_cast<size_t>(questions));
  std::iota(order.begin(), order.end(), 0);
  for (int l = 0; l < kLearners; ++l) {
    Learner& learner = learners[static_cast<size_t>(l)];
    const double ability = 1.5 + normal(random);
    for (int q = 0; q < questions; ++q)
      learner.truth.push_back(Logistic(ability - difficulty[static_cast<size_t>(q)]));
    std::shuffle(order.begin(), order.end(), random);
    const int seen = static_cast<int>(uniform(random) * (questions + 1));
    for (int k = 0; k < std::min(seen, questions); ++k) {
      const int q = order[static_cast<size_t>(k)];
      const bool right = uniform(random) < learner.truth[static_cast<size_t>(q)];
      firsts.push_back({l, q, right});
      memories[static_cast<size_t>(l)].push_back(learning::Remember(
          std::nullopt, bank.questions[static_cast<size_t>(q)].id, right, today));
      learner.truth[static_cast<size_t>(q)] =
          learning::RecallOn(memories[static_cast<size_t>(l)].back(), today.addDays(1));
    }
  }

  const learning::AbilityModel model = learning::FitAbilityModel(firsts, kLearners, questions);
  const learning::ExamOdds odds(bank);
  const training::RandomSource draw = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  double brier = 0.0;
  for (int l = 0; l < kLearners; ++l) {
    Learner& learner = learners[static_cast<size_t>(l)];
    learner.predicted =
        learning::EstimatePass(odds, bank, model, model.abilities[static_cast<size_t>(l)],
                               memories[static_cast<size_t>(l)], today)
            .chance;
    for (int e = 0; e < kExamsEach; ++e) {
      QString why;
      std::optional<tickets::ExamSession> exam = tickets::ExamSession::Start(bank, draw, now, &why);
      ASSERT_TRUE(exam) << why.toStdString();
      while (!exam->finished()) {
        const int q = exam->items()[static_cast<size_t>(exam->current())].question;
        const tickets::TicketQuestion& asked = bank.questions[static_cast<size_t>(q)];
        const bool right = uniform(random) < learner.truth[static_cast<size_t>(q)];
        const int wrong = asked.right % static_cast<int>(asked.answers.size()) + 1;
        ASSERT_TRUE(exam->answer(right ? asked.right : wrong, now));
      }
      const bool passed = exam->judgement().verdict == tickets::ExamVerdict::Passed;
      learner.passed += passed ? 1 : 0;
      brier += std::pow(learner.predicted - (passed ? 1.0 : 0.0), 2);
    }
  }
  brier /= kLearners * kExamsEach;

  std::sort(learners.begin(), learners.end(),
            [](const Learner& a, const Learner& b) { return a.predicted < b.predicted; });
  constexpr int kDecile = kLearners / 10;
  for (int d = 0; d < 10; ++d) {
    double predicted = 0.0;
    int passed = 0;
    for (int l = d * kDecile; l < (d + 1) * kDecile; ++l) {
      predicted += learners[static_cast<size_t>(l)].predicted;
      passed += learners[static_cast<size_t>(l)].passed;
    }
    predicted /= kDecile;
    const double share = static_cast<double>(passed) / (kDecile * kExamsEach);
    std::cout << "decile " << d + 1 << ": predicted " << predicted << ", passed " << share << '\n';
    EXPECT_NEAR(predicted, share, 0.05) << "decile " << d + 1;
  }
  std::cout << (real ? "open A/B bank" : "made-up bank") << ", Brier score " << brier << '\n';
  RecordProperty("brier", std::to_string(brier));
  EXPECT_LT(brier, 0.25);
}

}  // namespace
