#include "shell/Ralv1.h"
#include "shell/settingsstore.h"
#include "tests/support/contentfixture.h"

#include <QAction>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

using testing_support::ClearSettings;
using testing_support::ContentTree;

QSettings storedSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::kOrganization,
                   SettingsStore::kApplication);
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    tree.writeUserFiles();
  }
  void TearDown() override { ClearSettings(); }
  std::unique_ptr<TRalver> start() { return std::make_unique<TRalver>(); }

  ContentTree tree;
};

TEST_F(SettingsTest, FirstRunGetsDefaultsAndFillsTheKey) {
  tree.platform().screen = QSize(1280, 1024);
  auto window = start();
  EXPECT_EQ(window->geometry(), QRect(40, 40, 1200, 944));
  EXPECT_EQ(window->FontSize, 8);
  EXPECT_FALSE(window->NoKey1->isChecked());
  const QSettings stored = storedSettings();
  EXPECT_EQ(stored.allKeys().size(), 13);
  EXPECT_EQ(stored.value("textcolor").toInt(), 16777152);
  EXPECT_EQ(stored.value("helpcolor").toInt(), 16777152);
  EXPECT_EQ(stored.value("workpancolor").toUInt(), 16720418u);
  EXPECT_EQ(stored.value("instpancolor").toUInt(), 0x80000018u);
  EXPECT_EQ(stored.value("fontsize").toInt(), 8);
}

TEST_F(SettingsTest, NarrowScreenDefaults) {
  tree.platform().screen = QSize(800, 600);
  auto window = start();
  EXPECT_EQ(window->geometry(), QRect(30, 20, 740, 560));
}

TEST_F(SettingsTest, StoredValuesAreAppliedAndSavedBack) {
  {
    auto first = start();
    first->FontSize = 11;
    first->NoKey1->setChecked(true);
    first->SetStatusBarColor(0x00FF00);
    first->setGeometry(100, 110, 900, 700);
    first->close();
  }
  auto second = start();
  EXPECT_EQ(second->FontSize, 11);
  EXPECT_TRUE(second->NoKey1->isChecked());
  EXPECT_EQ(second->StatusBarColor(), 0x00FF00u);
  EXPECT_EQ(second->size(), QSize(900, 700));
}

// A close that changes nothing leaves the file as it was: QSettings would
// have replaced it (a new file under the same name) had it written.
TEST_F(SettingsTest, ACloseWithNothingChangedDoesNotWriteTheKeyAgain) {
  ZORBAN_POSIX_ONLY("settings in a file (Windows keeps them in the registry)");
  start()->close();
  const QString file = storedSettings().fileName();
  struct stat before {};
  ASSERT_EQ(stat(QFile::encodeName(file).constData(), &before), 0);
  auto window = start();
  window->close();
  struct stat after {};
  ASSERT_EQ(stat(QFile::encodeName(file).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);

  window = start();
  window->FontSize = 12;
  window->close();
  EXPECT_EQ(storedSettings().value("fontsize").toInt(), 12);
}

TEST_F(SettingsTest, MissingOrMistypedValueGivesTheDefaultsButKeepsMarksRead) {
  for (const char* bad : {"missing", "not-a-number"}) {
    ClearSettings();
    start()->close();  // fills the key
    {
      QSettings stored = storedSettings();
      stored.setValue("nokey", 1);
      stored.setValue("animate", 1);
      stored.setValue("pixdial", 1);
      stored.setValue("width", 500);
      if (QString(bad) == "missing")
        stored.remove("fontsize");
      else
        stored.setValue("fontsize", "abc");
    }
    tree.platform().screen = QSize(1280, 1024);
    auto window = start();
    EXPECT_EQ(window->geometry(), QRect(40, 40, 1200, 944)) << bad;
    EXPECT_EQ(window->FontSize, 8) << bad;
    // The menu keeps the marks just read; the key gets them as false.
    EXPECT_TRUE(window->NoKey1->isChecked()) << bad;
    EXPECT_TRUE(window->Animate1->isChecked()) << bad;
    const QSettings stored = storedSettings();
    EXPECT_EQ(stored.value("nokey").toInt(), 0) << bad;
    EXPECT_EQ(stored.value("animate").toInt(), 0) << bad;
    EXPECT_EQ(stored.value("pixdial").toInt(), 0) << bad;
    EXPECT_EQ(stored.value("fontsize").toInt(), 8) << bad;
  }
}

TEST_F(SettingsTest, WideScreenAlwaysStoresTheOfferSwitchedOff) {
  tree.platform().screen = QSize(1024, 768);
  auto window = start();
  window->ViklDial1->setChecked(false);
  window->close();
  EXPECT_EQ(storedSettings().value("pixdial").toInt(), 1);
}

TEST_F(SettingsTest, SingleValuesNeedAnExistingKey) {
  auto window = start();
  ClearSettings();
  EXPECT_EQ(window->ReadSetting("textcolor"), 16777215);
  window->WriteSetting("textcolor", 123);
  EXPECT_EQ(window->ReadSetting("textcolor"), 16777215);
  window->close();  // the key exists again
  window->WriteSetting("textcolor", 123);
  EXPECT_EQ(window->ReadSetting("textcolor"), 123);
}

}  // namespace
