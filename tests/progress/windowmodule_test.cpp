// The progress windows come from a module loaded when one first opens; a
// missing or broken module is said in a box, and study goes on.

#include "progress/linkedprogresswindows.h"
#include "progress/progresshub.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"

#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace progress;

TEST(ProgressWindowsModule, AFolderWithoutTheModuleOrWithABrokenOneLoadsNothingAndSaysWhy) {
  QTemporaryDir empty;
  QTemporaryDir broken;
  QFile fake(QDir(broken.path()).filePath(kProgressWindowsModule));
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  fake.write("not a shared library");
  fake.close();
  struct Case {
    QStringList folders;
    QString named;  // what the reason must name
  };
  const Case cases[] = {
      {{empty.path()}, kProgressWindowsModule},
      {{}, kProgressWindowsModule},
      // The first folder holding the file is the one tried.
      {{empty.path(), broken.path()}, fake.fileName()},
  };
  for (const Case& c : cases) {
    QString problem;
    EXPECT_EQ(LoadProgressWindows(c.folders, problem), nullptr)
        << c.folders.join(';').toStdString();
    EXPECT_TRUE(problem.contains(c.named)) << problem.toStdString();
  }
}

// The main window of a learner logged in, with no module to be found.
class MissingWindowModule : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles({QStringLiteral("Администратор")}, 0, 0);
    window = std::make_unique<TRalver>();
    window->Progress->learnerLoggedIn(0, QStringLiteral("Администратор"));
    UseLinkedProgressWindows(nullptr);
    LookForProgressWindowsIn({nowhere.path()});
  }
  void TearDown() override {
    UseLinkedProgressWindows(&linked);
    window.reset();
    testing_support::ClearSettings();
  }

  testing_support::ContentTree tree;
  QTemporaryDir nowhere;
  std::unique_ptr<TRalver> window;
  inline static LinkedProgressWindows linked;
};

TEST_F(MissingWindowModule, StatisticsSayWhyTheyDoNotOpenAndOpenOnceTheWindowsAreBack) {
  EXPECT_EQ(window->Progress->openMyStatistics(), nullptr);
  ASSERT_EQ(tree.platform().boxes.size(), 1u);
  const QString text = tree.platform().boxes.back().text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("Статистика и отчет не открываются")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(kProgressWindowsModule));
  EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
  // Tried again on the next command, not remembered as missing.
  EXPECT_EQ(window->Progress->openMyStatistics(), nullptr);
  EXPECT_EQ(tree.platform().boxes.size(), 2u);

  UseLinkedProgressWindows(&linked);
  EXPECT_NE(window->Progress->openMyStatistics(), nullptr);
}

}  // namespace
