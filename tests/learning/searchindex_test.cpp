#include "learning/searchindex.h"

#include "tests/tickets/ticketfixture.h"

#include <gtest/gtest.h>

namespace {

tickets::TicketBank SearchBank() {
  tickets::TicketBank bank = tickets_test::MakeBank(1);
  auto& q = bank.questions;
  q[0].text = "Разрешается ли Вам обгон на перекрёстке?";
  q[0].answers = {"Разрешается", "Запрещается"};
  q[1].text = "Где начинается зона действия знака?";
  q[1].explanation = "Знак действует до ближайшего перекрестка.";
  q[2].text = "Можно ли обгонять <b>грузовик</b>?";
  q[2].answers = {"Да", "Нет, это ЗАПРЕЩЕНО"};
  bank.index();
  return bank;
}

struct Query {
  const char* query;
  std::vector<int> found;
};

TEST(SearchIndex, FindsWordFormsWithoutRegardToCaseOrYo) {
  const tickets::TicketBank bank = SearchBank();
  learning::SearchIndex index(bank);
  const Query queries[] = {
      {"перекрестке", {0, 1}},     // ё as е, and another case form
      {"перекресток", {0, 1}},     // the nominative, its о dropped in the others
      {"ПЕРЕКРЁСТКАХ", {0, 1}},    // case, ё, plural
      {"обгон перекрестке", {0}},  // every word must occur
      {"запрещено", {2}},          // in an answer
      {"ближайшего", {1}},         // in the explanation
      {"зонами", {1}},             // another form of "зона"
      {"знак", {1}},               // "знака", "знак", "действует до"
      {"грузовик", {2}},           // markup in a text is just text
      {"светофор", {}},
      {"  ,.!  ", {}},
  };
  for (const Query& q : queries)
    EXPECT_EQ(index.find(QString::fromUtf8(q.query)), q.found) << q.query;
}

TEST(SearchIndex, AQueryWithATypoSuggestsTheNearestWordOfTheIndex) {
  tickets::TicketBank bank = SearchBank();
  bank.questions[3].text = "Пешеходный переход обозначен знаком.";
  bank.questions[4].text = "Обгон запрещен, обгон опасен.";  // "обгон" in two questions
  bank.questions[5].text = "Обгоны и обгоняющие.";
  bank.index();
  learning::SearchIndex index(bank);
  const std::pair<const char*, const char*> cases[] = {
      {"обгн", "обгон"},                             // a letter missing
      {"пешиходный", "пешеходный"},                  // a letter wrong
      {"ПЕШИХОДНЫЙ переход", "пешеходный переход"},  // only the word that finds nothing
      {"пешехондый", "пешеходный"},                  // two letters swapped
      {"оббгон", "обгон"},                           // a letter extra
      {"обгон", ""},                                 // finds something: no suggestion
      {"обгнм", ""},                                 // two typos
      {"светофор", ""},                              // nothing near
      {"пешиходный светофор", ""},                   // the corrected query finds nothing
      {"", ""},
  };
  for (const auto& [query, suggested] : cases)
    EXPECT_EQ(index.suggestion(QString::fromUtf8(query)), QString::fromUtf8(suggested)) << query;
}

TEST(SearchIndex, EditDistanceCountsEachTypoOnce) {
  const std::tuple<const char*, const char*, int> cases[] = {
      {"обгон", "обгон", 0}, {"обгн", "обгон", 1}, {"обгон", "обгно", 1},
      {"абв", "где", 3},     {"", "обгон", 5},     {"обгон", "", 5},
  };
  for (const auto& [a, b, distance] : cases)
    EXPECT_EQ(learning::EditDistance(QString::fromUtf8(a), QString::fromUtf8(b), 9), distance)
        << a << " " << b;
  // Beyond the limit it only says so.
  EXPECT_EQ(learning::EditDistance("абвгд", "еёжзи", 1), 2);
}

TEST(SearchIndex, HighlightsTheMatchedWordsAndEscapesTheRest) {
  const tickets::TicketBank bank = SearchBank();
  learning::SearchIndex index(bank);
  const QString text = bank.questions[2].text;
  const auto spans = index.matches(text, "ГРУЗОВИКИ");
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(learning::HighlightedHtml(text, spans),
            "Можно ли обгонять &lt;b&gt;<b>грузовик</b>&lt;/b&gt;?");
  EXPECT_EQ(learning::HighlightedHtml("a < b", {}), "a &lt; b");
}

}  // namespace
