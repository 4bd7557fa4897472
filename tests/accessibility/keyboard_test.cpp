// A learner without a mouse: registration, log-in, one turn of each drill
// and a whole exam, by keys alone sent to whatever has the focus. The test
// reads the window's state only to know which answer is right.

#include "platform/rxgifanimator.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/drillstate.h"
#include "training/BILET.h"
#include "users/userfiles.h"
#include "widgets/speedbutton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace accessibility_tests {
namespace {

// Types text of any alphabet into a widget, a key press per character.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                        Qt::NoModifier);
}

class KeyboardOnlyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.copySampleTree();
    hub = std::make_unique<TRalver>();
    hub->show();
    activate();
  }
  void TearDown() override {
    hub.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testing_support::ClearSettings();
  }

  void activate() {
    hub->activateWindow();
    QApplication::setActiveWindow(hub.get());
  }
  QWidget* focused() const {
    QWidget* widget = QApplication::focusWidget();
    return widget ? widget : hub.get();
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), key, modifiers);
  }
  // Tab (or Shift+Tab) until the focus reaches `target`; false when a round
  // of the focus chain never gets there.
  bool tabTo(QWidget* target, bool backwards = false) {
    // An editable combo box takes the focus in its edit line.
    const auto reached = [&] { return focused() == target || target->isAncestorOf(focused()); };
    for (int i = 0; i < 40 && !reached(); ++i)
      press(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
            backwards ? Qt::ShiftModifier : Qt::NoModifier);
    return reached();
  }
  // Answer `slot` from the button the layout focuses: Tab to the picture,
  // then Space or Enter.
  void answer(TBil& window, int slot, Qt::Key key = Qt::Key_Space) {
    TRxGIFAnimator* const pictures[] = {window.RxGIFAnimator1, window.RxGIFAnimator2,
                                        window.RxGIFAnimator3};
    ASSERT_TRUE(tabTo(pictures[slot])) << "slot " << slot;
    press(key);
  }
  // Opens a drill by its shortcut and, in modes 1-4, picks a group with the
  // arrow key in the group chooser.
  TBil& openDrill(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    press(key, modifiers);
    EXPECT_TRUE(hub->TrainingOpen());
    TBil& window = *hub->TrainingWindow;
    if (window.ComboBox1->isVisible()) {
      EXPECT_TRUE(tabTo(window.ComboBox1));
      press(Qt::Key_Down);
      EXPECT_TRUE(window.Drill().AwaitsAnswer());
    }
    return window;
  }
  void closeWithButton3(TBil& window) {
    ASSERT_TRUE(tabTo(window.Button3, true));
    press(Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(hub->TrainingOpen());
    activate();
  }

  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> hub;
};

TEST_F(KeyboardOnlyTest, RegisterLogInAndDoEveryDrillAndTheExam) {
  auto& system = tree.platform();
  // Registration: Alt+R, the name typed into the field that has the focus,
  // Enter.
  system.dialogs.push_back([](QDialog& dialog) {
    dialog.show();
    Type(dialog.focusWidget(), QStringLiteral("Клавиатурова Ольга"));
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    return dialog.result();
  });
  press(Qt::Key_R, Qt::AltModifier);
  ASSERT_TRUE(system.dialogs.empty());
  ASSERT_EQ(system.boxes.size(), 1u);
  const QRegularExpressionMatch told =
      QRegularExpression(QStringLiteral("номер в системе - (\\d+).*пароль  - (\\d+)"),
                         QRegularExpression::DotMatchesEverythingOption)
          .match(system.boxes[0].text);
  ASSERT_TRUE(told.hasMatch()) << system.boxes[0].text.toStdString();
  system.clearBoxes();
  activate();

  // Log-in: Alt+V, the number, Enter; the password, Enter.
  for (const QString& typed : {told.captured(1), told.captured(2)})
    system.dialogs.push_back([typed](QDialog& dialog) {
      dialog.show();
      Type(dialog.focusWidget(), typed);
      QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
      return dialog.result();
    });
  press(Qt::Key_V, Qt::AltModifier);
  ASSERT_EQ(system.boxTexts(), QStringList{" Программа Ралв готова к работе с Вами.\n"});
  ASSERT_TRUE(hub->TTS1->isEnabled());
  system.clearBoxes();
  activate();

  // The name drills: the pictures in the order of the numbers.
  for (Qt::Key key : {Qt::Key_1, Qt::Key_3}) {
    SCOPED_TRACE(key);
    TBil& window = openDrill(key, Qt::ControlModifier);
    for (int number = 0; number < 3; ++number)
      for (int slot = 0; slot < 3; ++slot)
        if (testing_support::NamesOf(window).Place(slot) == number) answer(window, slot);
    EXPECT_EQ(window.Label1->text(),
              "Вы успешно ответили на три вопроса. Вы можете удалить первый угаданный номер!");
    EXPECT_EQ(focused(), window.Button2);
    // The focus shows on an answer picture as on the bar.
    const QImage unfocused = window.RxGIFAnimator2->grab().toImage();
    window.RxGIFAnimator2->setFocus(Qt::TabFocusReason);
    EXPECT_NE(window.RxGIFAnimator2->grab().toImage(), unfocused);
    closeWithButton3(window);
  }

  // The placement drills and the two bank drills: the right number, once
  // with Enter.
  const struct {
    Qt::Key key;
    bool placement;
  } oneAnswer[] = {{Qt::Key_2, true}, {Qt::Key_4, true}, {Qt::Key_5, false}, {Qt::Key_6, false}};
  for (const auto& drill : oneAnswer) {
    SCOPED_TRACE(drill.key);
    TBil& window = openDrill(drill.key, Qt::ControlModifier);
    ASSERT_TRUE(window.Drill().AwaitsAnswer());
    answer(window,
           drill.placement ? window.Drill().RightPosition() : window.Drill().RightPosition(),
           drill.placement ? Qt::Key_Space : Qt::Key_Return);
    EXPECT_TRUE(window.Label1->text().contains("Вы успешно ответили на вопрос"))
        << window.Label1->text().toStdString();
    EXPECT_FALSE(window.Button2->isHidden());
    closeWithButton3(window);
  }

  // The exam, every question answered right.
  TBil& exam = openDrill(Qt::Key_E, Qt::AltModifier);
  int questions = 0;
  while (exam.Mode() == tmExam && questions < 40) {
    answer(exam, exam.Drill().RightPosition(), questions % 2 ? Qt::Key_Space : Qt::Key_Return);
    ++questions;
  }
  EXPECT_EQ(questions, 20);
  EXPECT_EQ(exam.Drill().Counts().successes, 20);
  EXPECT_EQ(exam.Drill().Counts().failures, 0);
  closeWithButton3(exam);
  EXPECT_TRUE(system.boxes.empty()) << system.boxTexts().join('\n').toStdString();
}

TEST_F(KeyboardOnlyTest, TabWalksTheBarButtonsInTheirOrder) {
  hub->EnableContentCommands();
  hub->Button(7)->setFocus(Qt::TabFocusReason);
  QStringList reached;
  for (int i = 0; i < 19; ++i) {
    reached << focused()->objectName();
    press(Qt::Key_Tab);
  }
  // Left to right; the hidden report button is left out.
  EXPECT_EQ(reached.join(QLatin1Char(' ')).toStdString(),
            "SpeedButton7 SpeedButton5 SpeedButton3 SpeedButton1 SpeedButton17 SpeedButton12 "
            "SpeedButton8 SpeedButton11 SpeedButton13 SpeedButton9 SpeedButton18 SpeedButton20 "
            "SpeedButton16 SpeedButton19 SpeedButton10 SpeedButton6 SpeedButton2 SpeedButton15 "
            "SpeedButton4");
  // The focus shows on the button that has it.
  SpeedButton* button = hub->Button(5);
  const QImage unfocused = button->grab().toImage();
  button->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(button->hasFocus());
  EXPECT_NE(button->grab().toImage(), unfocused);
  // Space on a focused button runs its command.
  hub->Button(3)->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Space);
  EXPECT_TRUE(hub->DocOpen());
}

}  // namespace
}  // namespace accessibility_tests
