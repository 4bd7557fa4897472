// List lines, group selection and the wrong-answer groups.

#include "training/listfile.h"

#include <gtest/gtest.h>

namespace training {
namespace {

TEST(ListFileTest, PartsOfALine) {
  EXPECT_EQ(ItemCode("010101 1.1 Переезд"), "010101");
  EXPECT_EQ(ItemName("010101   1.1 Переезд  "), "1.1 Переезд");
  EXPECT_EQ(ItemText("  010101 1.1 Переезд  "), "1.1 Переезд");
  EXPECT_EQ(ItemText("010101 <b>Переезд</b>"), "<b>Переезд</b>");
  EXPECT_EQ(ItemName("0101"), "");
  EXPECT_EQ(GroupNumber("010101 x"), 1);
  EXPECT_EQ(GroupNumber("100101 x"), 10);
  EXPECT_EQ(GroupNumber("7"), 7);
  EXPECT_EQ(GroupNumber("x10101"), std::nullopt);
  EXPECT_EQ(GroupNumber(" 10101"), std::nullopt);
  EXPECT_EQ(GroupNumber(""), std::nullopt);
}

TEST(ListFileTest, SelectGroup) {
  const QStringList file = {"01a", "01b", "02a", "01c", "02b", "03a", "10a", "11a"};
  struct Case {
    int group;
    int all;
    QStringList lines;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {0, 9, {"01a", "01b"}, {1, 2}},  // a later group ends the reading
      {1, 9, {"02a", "02b"}, {3, 5}},
      {-1, 9, {}, {}},  // typed text: stops at the first line
      {9, 9, {"01a", "01b", "02a", "01c", "02b", "03a", "10a"}, {1, 2, 3, 4, 5, 6, 7}},
      {2, 2, {"01a", "01b", "02a", "01c", "02b", "03a"}, {1, 2, 3, 4, 5, 6}},
      {4, 9, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const GroupSelection selection = SelectGroup(file, c.group, c.all);
    EXPECT_EQ(selection.lines, c.lines);
    EXPECT_EQ(selection.lineNumbers, c.numbers);
    EXPECT_EQ(selection.badNumberLine, 0);
  }
}

TEST(ListFileTest, LineWithoutNumberStopsTheReading) {
  const GroupSelection selection = SelectGroup({"01a", "01b", "", "01c"}, 0, 9);
  EXPECT_EQ(selection.lines, (QStringList{"01a", "01b"}));
  EXPECT_EQ(selection.badNumberLine, 3);
  // Beyond the chosen group nothing is read, so nothing is found wrong.
  EXPECT_EQ(SelectGroup({"01a", "02a", "zz"}, 0, 9).badNumberLine, 0);
}

TEST(ListFileTest, GroupCandidates) {
  const QStringList file = {"01a", "01b", "02a", "01c", "xx", "09a", "09b"};
  EXPECT_EQ(GroupCandidates(file, 0, false), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(GroupCandidates(file, 8, false), (std::vector<int>{5, 6}));
  EXPECT_EQ(GroupCandidates(file, 3, false), std::vector<int>{});
  EXPECT_EQ(GroupCandidates(file, 9, true), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(GroupCandidates({}, 0, true), std::vector<int>{});
}

}  // namespace
}  // namespace training
