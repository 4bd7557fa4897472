// The button bar is built from the command rows, however many there are: a
// row with a button beyond the twenty of the program gets its button without
// touching what the window holds beside the bar.

#include "shell/Ralv1.h"
#include "shell/commands.h"
#include "tests/support/contentfixture.h"
#include "widgets/speedbutton.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using testing_support::ClearSettings;
using testing_support::ContentTree;

TEST(ButtonBar, TwentyFirstCommandRowGetsItsButtonAndLeavesNotebookAlone) {
  ClearSettings();
  ContentTree tree;
  tree.writeUserFiles({QStringLiteral("Администратор")}, 0, 0);
  std::vector<commands::Command> rows(commands::Table().begin(), commands::Table().end());
  rows.push_back(
      {.button = {21, 560, 26, "Новая кнопка|Кнопка новой команды"}, .groups = commands::gContent});
  {
    TRalver window(nullptr, rows);

    ASSERT_NE(window.Notebook, nullptr);
    EXPECT_EQ(window.Notebook->count(), 1);
    EXPECT_EQ(window.Notebook->currentWidget(), window.NotebookPage1);
    EXPECT_EQ(window.Notebook->height(), 30);

    ::SpeedButton* added = window.Button(21);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->objectName(), QStringLiteral("SpeedButton21"));
    EXPECT_EQ(added->parentWidget(), window.NotebookPage1);
    EXPECT_EQ(added->geometry(), QRect(560, 2, 26, 26));
    // A content command is off until a learner logs in, like the others.
    EXPECT_FALSE(added->isEnabled());

    std::set<::SpeedButton*> distinct;
    for (int number = 1; number <= 21; ++number) {
      ASSERT_NE(window.Button(number), nullptr) << number;
      EXPECT_EQ(window.Button(number)->parentWidget(), window.NotebookPage1) << number;
      distinct.insert(window.Button(number));
    }
    EXPECT_EQ(distinct.size(), 21u);
    EXPECT_EQ(window.Button(0), nullptr);
    EXPECT_EQ(window.Button(22), nullptr);
  }
  ClearSettings();
}

}  // namespace
