// Signs sharing one picture: found by the bytes of their files, and never
// offered together in one turn of the name drill.

#include "tests/support/drillstate.h"
#include "tests/training/drillfixture.h"

#include "training/listfile.h"
#include "training/sharedpictures.h"

#include <QComboBox>

namespace training_tests {
namespace {

TEST(SharedPictures, GroupsCodesWhoseFilesHoldTheSameBytes) {
  testing_support::ContentTree tree;
  tree.writeBytes("a", "one");
  tree.writeBytes("b", "two");
  tree.writeBytes("c", "one");
  tree.writeBytes("d", "two");
  tree.writeBytes("e", "three");
  const auto groups =
      training::SharedPictureGroups({"a", "b", "c", "d", "e", "missing", "a"},
                                    [&](const QString& code) { return tree.path(code); });
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], (QStringList{"a", "c"}));
  EXPECT_EQ(groups[1], (QStringList{"b", "d"}));
  EXPECT_EQ(training::CodesSharingPictures(groups), (QSet<QString>{"a", "b", "c", "d"}));
}

class SharedPictureDrillTest : public DrillTest {};

TEST_F(SharedPictureDrillTest, ATurnNeverShowsTwoOfTheSamePicture) {
  writeList("trafficslist.html", {
                                     "020301 2.3.1 Пересечение со второстепенной дорогой",
                                     "020302 2.3.2 Примыкание справа",
                                     "020303 2.3.3 Примыкание слева",
                                     "020401 2.4 Уступите дорогу",
                                     "020501 2.5 Движение без остановки запрещено",
                                 });
  // 2.3.2 and 2.3.3 are one sheet in the data set.
  tree.writeBytes("FILE/TrafficSigns/images/ts020303.gif",
                  tree.readBytes("FILE/TrafficSigns/images/ts020302.gif"));
  open(tmSignNames);
  choose(1);
  EXPECT_EQ(testing_support::NamesOf(*bil).SharedPictures(), (QSet<QString>{"020302", "020303"}));
  for (int second = 0; second < 40; ++second) {
    setSecond(second);
    bil->Button1Click();
    QSet<QString> codes;
    for (int i = 0; i < 3; ++i)
      codes.insert(training::ItemCode(
          testing_support::WorkListOf(*bil).at(testing_support::PickOf(*bil, i))));
    EXPECT_EQ(codes.size(), 3) << second;
    for (int wrong : {1, 2})
      EXPECT_FALSE(testing_support::NamesOf(*bil).SharedPictures().contains(training::ItemCode(
          testing_support::WorkListOf(*bil).at(testing_support::PickOf(*bil, wrong)))))
          << second;
  }
}

}  // namespace
}  // namespace training_tests
