// The four drills over the sample content tree, as a learner goes through
// them: every group is chosen and learnt right through, every picture and
// page of every turn loads, and closing gives the study commands back.

#include "platform/rxgifanimator.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/drillstate.h"
#include "training/BILET.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class SampleDrillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.copySampleTree();
    ralver = std::make_unique<TRalver>();
  }
  void TearDown() override {
    ralver.reset();
    testing_support::ClearSettings();
  }

  // Answers the open turn right; false when no turn is open.
  static bool answerRight(TBil& b) {
    if (!b.Drill().AwaitsAnswer()) return false;
    const auto click = [&b](int position) {
      if (position == 0) b.RxGIFAnimator1Click();
      if (position == 1) b.RxGIFAnimator2Click();
      if (position == 2) b.RxGIFAnimator3Click();
    };
    if (b.Mode() == tmSignNames || b.Mode() == tmMarkingNames) {
      for (int number = 0; number < 3; ++number)
        for (int p = 0; p < 3; ++p)
          if (testing_support::NamesOf(b).Place(p) == number) click(p);
    } else {
      click(b.Drill().RightPosition());
    }
    return true;
  }

  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> ralver;
};

TEST_F(SampleDrillTest, EveryGroupOfEveryDrillRunsToItsEnd) {
  struct Drill {
    void (TRalver::*open)();
    int groups;
    const char* endText;
  };
  const Drill drills[] = {
      {&TRalver::TTS1Click, 10, "Изучение данной группы знаков закончено. Смените группу знаков."},
      {&TRalver::TDR1Click, 3, "Изучение данного вида разметки закончено. Смените вид разметки."},
      {&TRalver::TTS2Click, 10,
       "Изучение установки данной группы знаков закончено. Смените группу знаков."},
      {&TRalver::TDR2Click, 3,
       "Изучение нанесения данной группы разметки закончено. Смените группу."},
  };
  for (const Drill& drill : drills) {
    (ralver.get()->*drill.open)();
    ASSERT_TRUE(ralver->TrainingOpen());
    QPointer<TBil> window = ralver->TrainingWindow;
    ASSERT_FALSE(ralver->TTS1->isEnabled());
    for (int group = 0; group < drill.groups; ++group) {
      SCOPED_TRACE(window->ComboBox1->itemText(group).toStdString());
      window->ComboBox1->setCurrentIndex(group);
      emit window->ComboBox1->activated(group);
      const int items = static_cast<int>(testing_support::WorkListOf(*window).size());
      ASSERT_GE(items, 3);
      int turns = 0;
      while (answerRight(*window)) {
        ASSERT_FALSE(window->Button2->isHidden());
        for (const TRxGIFAnimator* picture :
             {window->RxGIFAnimator1, window->RxGIFAnimator2, window->RxGIFAnimator3})
          ASSERT_TRUE(QFileInfo(picture->FileName()).isFile());
        window->Button2Click();
        ++turns;
      }
      EXPECT_EQ(turns, items - 2);
      EXPECT_EQ(window->Label5->text(), drill.endText);
    }
    EXPECT_TRUE(tree.platform().boxes.empty())
        << tree.platform().boxTexts().join('\n').toStdString();
    window->Button3Click();
    EXPECT_FALSE(ralver->TrainingOpen());
    EXPECT_TRUE(ralver->TTS1->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
  }
}

}  // namespace
