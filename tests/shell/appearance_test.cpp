#include "platform/gifwriter.h"
#include "platform/rxgifanimator.h"
#include "reading/Zast.h"
#include "shell/Ralv1.h"
#include "shell/settingsstore.h"
#include "tests/support/contentfixture.h"
#include "training/BILET.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace platform;
using testing_support::ClearSettings;
using testing_support::ContentTree;

QColor background(QWidget* widget) { return widget->palette().color(QPalette::Window); }

class AppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    tree.writeUserFiles();
    window = std::make_unique<TRalver>();
  }
  void TearDown() override {
    window.reset();
    ClearSettings();
  }
  void openTraining() {
    window->receiveNotice(UM_LOGINOK);
    window->TTS1Click();
    ASSERT_TRUE(window->TrainingOpen());
  }
  void writeSplashPictures() {
    QImage frame(64, 40, QImage::Format_ARGB32);
    QList<QImage> frames;
    for (const QColor color : {Qt::red, Qt::green, Qt::blue}) {
      frame.fill(color);
      frames << frame;
    }
    QDir().mkpath(tree.path("Designe"));
    ASSERT_TRUE(WriteAnimatedGif(tree.path("Designe/fon.gif"), frames, 10));
  }

  ContentTree tree;
  std::unique_ptr<TRalver> window;
};

TEST_F(AppearanceTest, FontSizeStepsWithAFloorOfEight) {
  window->MakeLite1Click();
  EXPECT_EQ(window->FontSize, 8);
  openTraining();
  for (int expected : {9, 10, 11}) {
    window->MakeBig1Click();
    EXPECT_EQ(window->FontSize, expected);
    EXPECT_EQ(window->TrainingWindow->FFontSize, expected);
  }
  window->MakeLite1Click();
  EXPECT_EQ(window->TrainingWindow->FFontSize, 10);
  window->close();
  EXPECT_EQ(QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::kOrganization,
                      SettingsStore::kApplication)
                .value("fontsize")
                .toInt(),
            10);
}

TEST_F(AppearanceTest, PanelColourNeedsAnOpenTrainingWindow) {
  tree.platform().colors.push_back(QColor(10, 20, 30));
  window->TextPanel1Click();
  EXPECT_EQ(window->ReadSetting("textcolor"), 16777152);

  tree.platform().colors.push_back(QColor(1, 2, 3));
  openTraining();
  window->TextPanel1Click();
  EXPECT_EQ(background(window->TrainingWindow->Panel1), QColor(1, 2, 3));
  EXPECT_EQ(background(window->TrainingWindow->Panel2), QColor(1, 2, 3));
  EXPECT_EQ(window->ReadSetting("textcolor"), static_cast<int>(RgbNumber(1, 2, 3)));
  // The one chooser opens on the colour chosen last.
  EXPECT_EQ(tree.platform().colorInitials, (std::vector<QColor>{Qt::black, QColor(10, 20, 30)}));
}

TEST_F(AppearanceTest, BackgroundChooserWidensTheWindowEvenOnCancel) {
  window->resize(800, 600);
  const int width = window->width();
  window->BackgroundColor1Click();  // cancelled
  EXPECT_EQ(window->width(), width + 1);
  EXPECT_EQ(window->WindowColor(), 16720418u);

  tree.platform().colors.push_back(QColor(0, 0, 255));
  openTraining();
  window->BackgroundColor1Click();
  EXPECT_EQ(window->WindowColor(), RgbNumber(0, 0, 255));
  EXPECT_EQ(background(window->TrainingWindow->Notebook1), QColor(0, 0, 255));
  EXPECT_EQ(window->width(), width + 2);
}

TEST_F(AppearanceTest, BarAndStatusColours) {
  tree.platform().colors = {QColor(255, 0, 0), QColor(0, 255, 0)};
  window->ButtonPanelColor1Click();
  window->StatusBarColor1Click();
  EXPECT_EQ(window->NotebookColor(), RgbNumber(255, 0, 0));
  EXPECT_EQ(window->StatusBarColor(), RgbNumber(0, 255, 0));
  window->StatusBarColor1Click();  // cancelled: unchanged
  EXPECT_EQ(window->StatusBarColor(), RgbNumber(0, 255, 0));
}

TEST_F(AppearanceTest, HidingTheButtonBarIsNotKept) {
  window->HidePanel1->trigger();
  EXPECT_TRUE(window->Notebook->isHidden());
  EXPECT_TRUE(window->HidePanel1->isChecked());
  window->HidePanel1->trigger();
  EXPECT_FALSE(window->Notebook->isHidden());
  EXPECT_FALSE(window->HidePanel1->isChecked());
  window->HidePanel1->trigger();
  window->close();
  TRalver restarted;
  EXPECT_FALSE(restarted.Notebook->isHidden());
}

TEST_F(AppearanceTest, AnimationSwitchActsOnAMovingSplash) {
  writeSplashPictures();
  window->Timer1Timer();
  ASSERT_TRUE(window->SplashOpen());
  TRxGIFAnimator* picture = window->SplashWindow->RxGIFAnimator1;
  EXPECT_TRUE(picture->IsAnimating());
  window->Animate1->trigger();
  EXPECT_TRUE(window->Animate1->isChecked());
  EXPECT_FALSE(picture->IsAnimating());
  window->Animate1->trigger();
  EXPECT_TRUE(picture->IsAnimating());
}

TEST_F(AppearanceTest, AnimationSwitchOnAStillSplashChangesOnlyTheMark) {
  window->Timer1Timer();  // no fon.gif in the tree
  window->Animate1->trigger();
  EXPECT_TRUE(window->Animate1->isChecked());
  EXPECT_FALSE(window->SplashWindow->RxGIFAnimator1->IsAnimating());
}

class ResolutionOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    tree.writeUserFiles();
  }
  void TearDown() override { ClearSettings(); }
  // Starts the program on the screen and runs its first timer tick.
  std::unique_ptr<TRalver> startAndTick(QSize screen) {
    tree.platform().screen = screen;
    auto window = std::make_unique<TRalver>();
    window->Timer1Timer();
    return window;
  }
  int questions() {
    int count = 0;
    for (const auto& box : tree.platform().boxes) count += box.buttons == Buttons::YesNo;
    return count;
  }
  ContentTree tree;
};

TEST_F(ResolutionOfferTest, AWideScreenIsNeverAsked) {
  auto window = startAndTick({1024, 768});
  EXPECT_FALSE(window->ViklDial1->isVisible());
  EXPECT_FALSE(window->ResolutionOfferPending);
  EXPECT_EQ(questions(), 0);
}

TEST_F(ResolutionOfferTest, NarrowScreenAnswers) {
  const DisplayMode small{800, 600, 32, 60}, wide{1024, 768, 16, 60}, wider{1280, 1024, 32, 60};
  struct Case {
    const char* name;
    Answer answer;
    DisplayTest test;
    std::vector<DisplayMode> modes;
    bool applied;
    QString info;
  };
  const Case cases[] = {
      {"yes, accepted", Answer::Yes, DisplayTest::Success, {small, wide, wider}, true, ""},
      {"yes, restart",
       Answer::Yes,
       DisplayTest::RestartRequired,
       {wide},
       false,
       "Требуется перезагрузка"},
      {"yes, refused",
       Answer::Yes,
       DisplayTest::Failed,
       {wide},
       false,
       "Установка не поддерживается монитором"},
      {"yes, no mode", Answer::Yes, DisplayTest::Success, {small}, false, ""},
      {"no", Answer::No, DisplayTest::Success, {wide}, false, ""},
  };
  for (const Case& c : cases) {
    ClearSettings();
    tree.platform().boxes.clear();
    tree.platform().applied.clear();
    tree.platform().answers = {c.answer};
    tree.platform().modes = c.modes;
    tree.platform().testResult = c.test;
    auto window = startAndTick({800, 600});
    EXPECT_EQ(questions(), 1) << c.name;
    EXPECT_EQ(tree.platform().boxes.front().caption, "Жаль !! Но не все потеряно!") << c.name;
    EXPECT_FALSE(window->ResolutionOfferPending) << c.name;
    EXPECT_EQ(window->ViklDial1->isVisible(), c.answer == Answer::No) << c.name;
    ASSERT_EQ(tree.platform().applied.size(), c.applied ? 1u : 0u) << c.name;
    if (c.applied) {
      EXPECT_EQ(tree.platform().applied[0].bitsPerPixel, 16) << c.name;  // first listed
    }
    const bool informed = tree.platform().boxes.size() == 2;
    EXPECT_EQ(informed, !c.info.isEmpty()) << c.name;
    if (informed) {
      EXPECT_EQ(tree.platform().boxes[1].text, c.info) << c.name;
      EXPECT_EQ(tree.platform().boxes[1].caption, kApplicationTitle) << c.name;
    }
    window->Timer1Timer();  // once per run
    EXPECT_EQ(questions(), 1) << c.name;
    window->close();
    const int stored = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                 SettingsStore::kOrganization, SettingsStore::kApplication)
                           .value("pixdial")
                           .toInt();
    EXPECT_EQ(stored, c.applied ? 1 : 0) << c.name;
  }
}

TEST_F(ResolutionOfferTest, TheMarkSwitchesTheOfferOff) {
  {
    tree.platform().screen = {800, 600};
    TRalver first;
    first.ViklDial1->trigger();
    first.close();
  }
  auto window = startAndTick({800, 600});
  EXPECT_TRUE(window->ViklDial1->isChecked());
  EXPECT_TRUE(window->ViklDial1->isVisible());
  EXPECT_EQ(questions(), 0);
}

}  // namespace
