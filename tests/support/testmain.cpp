// Test entry: widgets on the offscreen platform, settings in a scratch
// directory, never a real user's; the progress windows linked in.

#include "progress/linkedprogresswindows.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settingsDir;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", settingsDir.path().toLocal8Bit());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  QApplication application(argc, argv);
  progress::LinkedProgressWindows progressWindows;
  progress::UseLinkedProgressWindows(&progressWindows);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
