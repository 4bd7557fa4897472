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
