// The digit-key latch: what a poll takes and what it clears.

#include "platform/keylatch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace platform {
namespace {

// A key going down or up.
struct Step {
  DigitKey key;
  bool press;
};
constexpr Step P1{DigitKey::Main1, true}, R1{DigitKey::Main1, false};
constexpr Step PP1{DigitKey::Pad1, true}, RP1{DigitKey::Pad1, false};
constexpr Step P2{DigitKey::Main2, true}, R2{DigitKey::Main2, false};
constexpr Step P3{DigitKey::Main3, true}, R3{DigitKey::Main3, false};

void Apply(DigitKeyLatch& latch, const Step& step) {
  if (step.press)
    latch.Press(step.key);
  else
    latch.Release(step.key);
}

// A poll takes the first key that counts, then clears what counts; the
// second poll shows what was left.
TEST(DigitKeyLatchTest, PollRules) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::optional<DigitKey> first;
    std::optional<DigitKey> second;
  };
  const Case cases[] = {
      {"one press", {P1, R1}, DigitKey::Main1, std::nullopt},
      {"keypad press", {PP1, RP1}, DigitKey::Pad1, std::nullopt},
      {"two presses cancel", {P2, R2, P2, R2}, std::nullopt, std::nullopt},
      {"three presses count", {P3, R3, P3, R3, P3, R3}, DigitKey::Main3, std::nullopt},
      {"held key is not taken", {P1}, std::nullopt, std::nullopt},
      {"1 and keypad 1 count once", {P1, PP1, R1, RP1}, DigitKey::Main1, std::nullopt},
      {"1 and 2: only 1, both cleared", {P2, P1, R1, R2}, DigitKey::Main1, std::nullopt},
      {"2 held while 3 pressed", {P2, P3, R3}, DigitKey::Main3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DigitKeyLatch latch;
    for (Step step : c.steps) Apply(latch, step);
    EXPECT_EQ(latch.FirstPressed(), c.first);
    latch.ClearPressed();
    EXPECT_EQ(latch.FirstPressed(), c.second);
  }
}

TEST(DigitKeyLatchTest, HeldKeyKeepsItsFlagUntilReleased) {
  DigitKeyLatch latch;
  latch.Press(DigitKey::Main2);
  latch.ClearPressed();
  latch.Release(DigitKey::Main2);
  EXPECT_EQ(latch.FirstPressed(), DigitKey::Main2);
  latch.Press(DigitKey::Main1);
  latch.ReleaseAll();
  EXPECT_EQ(latch.FirstPressed(), DigitKey::Main1);
}

TEST(DigitKeyLatchTest, KeyEvents) {
  EXPECT_EQ(DigitKeyLatch::KeyOf(Qt::Key_1, Qt::NoModifier), DigitKey::Main1);
  EXPECT_EQ(DigitKeyLatch::KeyOf(Qt::Key_2, Qt::KeypadModifier), DigitKey::Pad2);
  EXPECT_EQ(DigitKeyLatch::KeyOf(Qt::Key_3, Qt::ShiftModifier), DigitKey::Main3);
  EXPECT_EQ(DigitKeyLatch::KeyOf(Qt::Key_4, Qt::NoModifier), std::nullopt);

  DigitKeyLatch latch;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier, QString(), true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_3, Qt::KeypadModifier);
  latch.HandleEvent(&press);
  latch.HandleEvent(&repeat);
  EXPECT_EQ(latch.FirstPressed(), std::nullopt);
  latch.HandleEvent(&release);
  EXPECT_EQ(latch.FirstPressed(), DigitKey::Pad3);
}

// Key events of the application's windows feed the shared latch once each,
// however far the event travels on to the focus widget.
TEST(DigitKeyLatchTest, ApplicationKeysFeedTheSharedLatch) {
  WatchDigitKeys();
  DigitKeys().Reset();
  QWidget widget;
  widget.show();
  ASSERT_NE(widget.windowHandle(), nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier);
  QCoreApplication::sendEvent(widget.windowHandle(), &press);
  QCoreApplication::sendEvent(widget.windowHandle(), &release);
  EXPECT_EQ(DigitKeys().FirstPressed(), DigitKey::Main2);
  DigitKeys().Reset();
}

}  // namespace
}  // namespace platform
