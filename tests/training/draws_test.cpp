// The capped draws end on every input.

#include "training/draws.h"

#include <gtest/gtest.h>

#include <deque>

namespace training {
namespace {

// Plays back the given values (modulo the bound), then repeats the last.
struct Script {
  std::deque<int> values;
  int calls = 0;
  std::vector<int> bounds{};
  RandomSource source() {
    return [this](int n) {
      ++calls;
      bounds.push_back(n);
      const int v = values.empty() ? 0 : values.front();
      if (values.size() > 1) values.pop_front();
      return n == 0 ? 0 : v % n;
    };
  }
};

TEST(DrawsTest, RedrawsStopAtTheCap) {
  Script script{{2, 2, 5, 1}};
  EXPECT_EQ(DrawWithRedraws(6, script.source(), [](int i) { return i == 2; }), 5);
  EXPECT_EQ(script.calls, 3);

  Script stuck{{4}};
  EXPECT_EQ(DrawWithRedraws(6, stuck.source(), [](int) { return true; }), 4);
  EXPECT_EQ(stuck.calls, 1 + kNameRedraws);
}

TEST(DrawsTest, AcceptedCandidateOfARange) {
  // A contiguous range 10..14 draws 10 + random(15) mod 5.
  const std::vector<int> range = {10, 11, 12, 13, 14};
  Script script{{7, 8}};
  EXPECT_EQ(DrawAccepted(range, script.source(), [](int i) { return i == 13; }), 13);
  EXPECT_EQ(script.bounds, (std::vector<int>{15, 15}));
}

TEST(DrawsTest, EveryDrawEnds) {
  const std::vector<int> range = {0, 1, 2, 3};
  struct Case {
    const char* what;
    std::vector<int> candidates;
    std::function<bool(int)> accept;
    int fallbackSlot;
    int expected;
    bool draws;
  };
  const Case cases[] = {
      {"nothing acceptable", range, [](int) { return false; }, 1, -1, false},
      {"empty range", {}, [](int) { return true; }, -1, -1, false},
      {"fallback line taken", range, [](int i) { return i == 2 || i == 3; }, 2, 2, true},
      {"fallback clashes too: first acceptable", range, [](int i) { return i == 3; }, 1, 3, true},
      {"no fallback: first acceptable", range, [](int i) { return i == 3; }, -1, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script{{0}};  // always offers the first candidate
    const auto accept = [&](int i) { return i != 0 && c.accept(i); };
    EXPECT_EQ(DrawAccepted(c.candidates, script.source(), accept, c.fallbackSlot), c.expected);
    EXPECT_EQ(script.calls, c.draws ? kWrongAnswerRejects + 1 : 0);
  }
}

}  // namespace
}  // namespace training
