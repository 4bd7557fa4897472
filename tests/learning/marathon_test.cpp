#include "learning/marathon.h"
#include "learning/topicorder.h"

#include "tests/tickets/ticketfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Marathon, SavedRunFitsOnlyTheSameBank) {
  const tickets::TicketBank bank = tickets_test::MakeBank(2);
  const QStringList order = learning::ShuffledOrder(bank, 7);
  ASSERT_EQ(order.size(), 40);
  EXPECT_EQ(order, learning::ShuffledOrder(bank, 7));
  EXPECT_NE(order, learning::ShuffledOrder(bank, 8));

  struct Case {
    const char* what;
    learning::MarathonState state;
    bool fits;
  };
  QStringList repeated = order;
  repeated[1] = repeated[0];
  QStringList foreign = order;
  foreign[3] = "unknown";
  const Case cases[] = {
      {"as saved", {order, 12, 3}, true},
      {"at the last question", {order, 39, 0}, true},
      {"run over", {order, 40, 0}, false},
      {"shorter bank", {order.mid(1), 0, 0}, false},
      {"a repeat", {repeated, 0, 0}, false},
      {"an id the bank lacks", {foreign, 0, 0}, false},
      {"negative position", {order, -1, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(learning::FitsBank(c.state, bank), c.fits) << c.what;
}

TEST(TopicOrder, FollowsTheRulesSectionsThenTheRest) {
  tickets::TicketBank bank = tickets_test::MakeBank(1);
  const QStringList topics = {"Дорожные знаки", "Общие положения", "Своя тема",
                              "Проезд перекрестков", "Ответственность водителя"};
  for (size_t i = 0; i < bank.questions.size(); ++i)
    bank.questions[i].topics = {topics[static_cast<qsizetype>(i % 5)]};
  bank.index();
  QStringList shown;
  for (const auto& [topic, count] : learning::TopicsInRulesOrder(bank)) {
    shown << topic;
    EXPECT_EQ(count, 4);
  }
  EXPECT_EQ(shown, QStringList({"Общие положения", "Проезд перекрестков", "Дорожные знаки",
                                "Ответственность водителя", "Своя тема"}));
  EXPECT_EQ(learning::CoverageText({12, 31, 9}), "отвечено 12 из 31, верно 9");
}

}  // namespace
