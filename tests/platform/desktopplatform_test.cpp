// The desktop platform's own rules that need no real box: the box's default
// button and the clipboard it clears. Offscreen, Qt's clipboard lives in the
// process, so whatever is on it was put there by us.

#include "platform/desktopplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using platform::Answer;
using platform::Buttons;

TEST(DesktopPlatform, EnterTakesTheDefaultButtonTheCallerGives) {
  struct Case {
    Buttons buttons;
    std::optional<Answer> given;
    QMessageBox::StandardButton enter;
  };
  const Case cases[] = {
      {Buttons::YesNo, std::nullopt, QMessageBox::Yes},
      {Buttons::YesNo, Answer::No, QMessageBox::No},
      {Buttons::YesNo, Answer::Yes, QMessageBox::Yes},
      {Buttons::Ok, std::nullopt, QMessageBox::Ok},
  };
  for (const Case& c : cases) {
    QMessageBox box;
    platform::SetUpMessageBox(box, "Зорбан", "Прервать экзамен?", c.buttons, c.given);
    ASSERT_NE(box.defaultButton(), nullptr);
    EXPECT_EQ(box.standardButton(box.defaultButton()), c.enter);
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
  }
}

TEST(DesktopPlatform, ClearsTheClipboardOnlyWhileItHoldsTheTextWeLastPutThere) {
  platform::DesktopPlatform desktop;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("Пункт 6.2"));
  desktop.clearOwnClipboardText();
  EXPECT_TRUE(clipboard->text().isEmpty());
  // Emptied by someone else in between: nothing of ours is left to clear.
  clipboard->setText(QStringLiteral("Пункт 6.3"));
  clipboard->clear();
  desktop.clearOwnClipboardText();
  EXPECT_TRUE(clipboard->text().isEmpty());
}

}  // namespace
