#include "learning/passchance.h"

#include "tests/tickets/ticketfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The chance of each question from its ticket and number.
using Chances = std::function<double(int ticket, int number)>;

std::vector<double> RecallOf(const tickets::TicketBank& bank, const Chances& chance) {
  std::vector<double> recall;
  for (const tickets::TicketQuestion& q : bank.questions)
    recall.push_back(chance(q.ticket, q.number));
  return recall;
}

struct Case {
  const char* what;
  Chances chance;
  double pass;  // worked out by hand from the exam's rules
};

TEST(PassChance, FollowsTheExamRulesExactly) {
  const tickets::TicketBank bank = tickets_test::MakeBank(2);
  const Case cases[] = {
      {"everything known", [](int, int) { return 1.0; }, 1.0},
      {"nothing known", [](int, int) { return 0.0; }, 0.0},
      // One mistake for sure whichever ticket: the added block is the other
      // ticket's, and that is known.
      {"one sure mistake in both tickets' first block",
       [](int, int n) { return n == 1 ? 0.0 : 1.0; }, 0.0},
      // Ticket 1 drawn (½): one mistake, added block from ticket 2 right
      // with ½. Ticket 2 drawn (½): right with ½, else one mistake and an
      // added block from ticket 1, which fails. ½·½ + ½·½ = ½.
      {"first block: ticket 1 wrong once, ticket 2 a toss-up",
       [](int t, int n) { return n == 1 ? (t == 1 ? 0.0 : 0.5) : 1.0; }, 0.5},
      // Each block: ticket 2 (½) clean, ticket 1 (½) one mistake then a clean
      // added block. Pass with at most two such blocks: (1 + 4 + 6) / 16.
      {"ticket 1 wrong once in every block",
       [](int t, int n) { return t == 1 && n % 5 == 1 ? 0.0 : 1.0; }, 11.0 / 16.0},
      // Two mistakes in one block fail at once.
      {"ticket 1 wrong twice in the first block, ticket 2 known",
       [](int t, int n) { return t == 1 && n <= 2 ? 0.0 : 1.0; }, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(learning::ExamPassChance(bank, RecallOf(bank, c.chance)), c.pass, 1e-12);
  }
}

TEST(PassChance, AddedBlockAvoidsATicketRepeatingTheMainBlock) {
  // Ticket 2's first question is ticket 1's; ticket 3 is new. After a
  // mistake on ticket 1 the added block comes from ticket 3 only.
  tickets::TicketBank bank = tickets_test::MakeBank(3);
  bank.questions[static_cast<size_t>(bank.at(2, 1))].sameness =
      bank.questions[static_cast<size_t>(bank.at(1, 1))].sameness;
  // Ticket 1 block 1 wrong once; ticket 2 known; ticket 3's first block
  // wrong once. Block 1: t1 (⅓) → added t3 fails; t2 (⅓) passes; t3 (⅓) →
  // added from t1 or t2 with ½ each: ½. So ⅓ + ⅓·½ = ½.
  const auto chance = [](int t, int n) { return n == 2 && t != 2 ? 0.0 : 1.0; };
  EXPECT_NEAR(learning::ExamPassChance(bank, RecallOf(bank, chance)), 0.5, 1e-12);
}

TEST(PassChance, NoExamWithoutTwoFullTickets) {
  const tickets::TicketBank bank = tickets_test::MakeBank(1);
  EXPECT_EQ(learning::ExamPassChance(bank, std::vector<double>(bank.questions.size(), 1.0)), 0.0);
}

}  // namespace

namespace {

const QDate kToday(2026, 3, 2);

// The learner's memories after one answer today to each question of `bank`
// that `answered` picks, right where `right` says.
std::vector<learning::QuestionMemory> AnsweredToday(const tickets::TicketBank& bank,
                                                    const std::function<bool(int)>& answered,
                                                    const std::function<bool(int)>& right) {
  std::vector<learning::QuestionMemory> memories;
  for (int q = 0; q < static_cast<int>(bank.questions.size()); ++q)
    if (answered(q))
      memories.push_back(learning::Remember(std::nullopt, bank.questions[static_cast<size_t>(q)].id,
                                            right(q), kToday));
  return memories;
}

learning::PassEstimate EstimateAlone(const tickets::TicketBank& bank,
                                     const std::vector<learning::QuestionMemory>& memories) {
  // The learner is the whole class: his first answers are the fit's.
  std::vector<learning::FirstAnswer> answers;
  for (const learning::QuestionMemory& m : memories)
    answers.push_back({0, bank.indexOf(m.question), m.state.stability > 1.0});
  const auto model = learning::FitAbilityModel(answers, 1, static_cast<int>(bank.questions.size()));
  return learning::EstimatePass(learning::ExamOdds(bank), bank, model, model.abilities[0], memories,
                                kToday);
}

TEST(PassEstimate, UnseenQuestionsCountWithTheLearnersOwnAccuracy) {
  // 98 answered, 87 right, 702 never seen: no longer a chance of nothing.
  const tickets::TicketBank bank = tickets_test::MakeBank(40);
  const auto memories = AnsweredToday(
      bank, [](int q) { return q < 98; }, [](int q) { return q < 87; });
  const learning::PassEstimate estimate = EstimateAlone(bank, memories);
  EXPECT_GT(estimate.chance, 0.05);
  EXPECT_LT(estimate.chance, 0.6);
  ASSERT_FALSE(estimate.hints.empty());
  EXPECT_EQ(estimate.hints[0].text(), "Новые вопросы: ответьте ещё на 702");
  EXPECT_GT(estimate.hints[0].gain, 0.0);
}

TEST(PassEstimate, HintsNameTheTopicWhoseReviewHelpsMost) {
  const tickets::TicketBank bank = tickets_test::MakeBank(2);
  // Every question seen; the marking questions (11–20) answered wrong.
  const auto memories = AnsweredToday(
      bank, [](int) { return true; },
      [&](int q) { return bank.questions[static_cast<size_t>(q)].number <= 10; });
  const learning::PassEstimate estimate = EstimateAlone(bank, memories);
  ASSERT_EQ(estimate.hints.size(), 1u);
  EXPECT_EQ(estimate.hints[0].text(), "Повторите 20 вопросов темы «Разметка»");
  // Nothing left to raise: no hint at all.
  const auto known = AnsweredToday(
      bank, [](int) { return true; }, [](int) { return true; });
  EXPECT_TRUE(EstimateAlone(bank, known).hints.empty());
  EXPECT_GT(EstimateAlone(bank, known).chance, estimate.chance);
}

TEST(PassEstimate, HintsCountInPlainRussian) {
  const std::pair<int, const char*> cases[] = {
      {1, "Повторите 1 вопрос темы «Знаки»"},       {3, "Повторите 3 вопроса темы «Знаки»"},
      {5, "Повторите 5 вопросов темы «Знаки»"},     {11, "Повторите 11 вопросов темы «Знаки»"},
      {21, "Повторите 21 вопрос темы «Знаки»"},     {23, "Повторите 23 вопроса темы «Знаки»"},
      {112, "Повторите 112 вопросов темы «Знаки»"},
  };
  for (const auto& [n, text] : cases)
    EXPECT_EQ((learning::PassHint{QStringLiteral("Знаки"), n, 0.1}.text()),
              QString::fromUtf8(text));
}

}  // namespace
