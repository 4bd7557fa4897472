#pragma once
// Scripted steps for the modal dialogs of registration and log-in: what a
// learner types and which button ends the dialog. Pushed onto
// TestPlatform::dialogs, each runs in place of the dialog's modal loop.

#include "instructor/instructordialog.h"
#include "platform/testplatform.h"
#include "users/Password.h"
#include "users/REGISTR.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testing_support {

using DialogScript = platform::TestPlatform::DialogScript;

// Key presses that type `text`, one character at a time; unlike
// QTest::keyClicks, Cyrillic letters too.
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const char latin = c.toLatin1();
    const Qt::Key key = c.unicode() < 0x80 && QChar(latin).isLetterOrNumber()
                            ? static_cast<Qt::Key>(QChar(latin).toUpper().unicode())
                            : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
  }
}

// Either log-in step: the text typed into the password field, then Enter.
inline DialogScript TypeIntoLogin(const QString& typed) {
  return [typed](QDialog& shown) {
    auto& dialog = dynamic_cast<TPasswordDlg&>(shown);
    dialog.show();
    TypeText(dialog.Password, typed);
    QTest::keyClick(dialog.Password, Qt::Key_Return);
    // A number looked up on the classroom server: its answer comes as an event.
    while (dialog.isVisible() && !dialog.OKBtn->isEnabled())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return dialog.result();
  };
}

// The registration dialog: the name typed, then Enter.
inline DialogScript RegisterAs(const QString& name) {
  return [name](QDialog& shown) {
    auto& dialog = dynamic_cast<TRegist&>(shown);
    dialog.show();
    TypeText(dialog.ComboBox1->lineEdit(), name);
    QTest::keyClick(dialog.ComboBox1->lineEdit(), Qt::Key_Return);
    // With a classroom server the outcome comes as an event.
    while (dialog.isVisible() && !dialog.OKBtn->isEnabled())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return dialog.result();
  };
}

// The instructor's password dialog: each entry typed (into both fields when
// the password is being set) and OK pressed, until one lets him in or the
// entries run out (each waits for the classroom server's answer, when the
// server checks it); then Cancel.
inline DialogScript EnterInstructorPassword(QStringList entries) {
  return [entries](QDialog& shown) {
    auto& dialog = dynamic_cast<instructor::InstructorDialog&>(shown);
    dialog.show();
    for (const QString& entry : entries) {
      if (!dialog.isVisible()) break;
      TypeText(dialog.Password, entry);
      if (dialog.Repeat) TypeText(dialog.Repeat, entry);
      QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
      // A classroom server's answer comes as an event.
      while (!dialog.OKBtn->isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (dialog.isVisible()) QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    return dialog.result();
  };
}

// The Cancel button of a log-in step or of the registration dialog.
inline DialogScript PressCancel() {
  return [](QDialog& shown) {
    shown.show();
    if (auto* login = dynamic_cast<TPasswordDlg*>(&shown))
      QTest::mouseClick(login->CancelBtn, Qt::LeftButton);
    else
      QTest::mouseClick(dynamic_cast<TRegist&>(shown).CancelBtn, Qt::LeftButton);
    return shown.result();
  };
}

}  // namespace testing_support
