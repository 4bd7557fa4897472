// Benchmark entry: widgets on the offscreen platform (ZORBAN_BENCH_PLATFORM
// names another, such as xcb for the accessibility bus, which offscreen
// does not serve), settings in a scratch directory, never a real user's;
// the progress windows linked in.

#include "progress/linkedprogresswindows.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const QByteArray platform = qgetenv("ZORBAN_BENCH_PLATFORM");
  qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  QApplication application(argc, argv);
  progress::LinkedProgressWindows progressWindows;
  progress::UseLinkedProgressWindows(&progressWindows);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The benchmarks keep their stores in statics; destroyed after the
  // application object, their writer threads would reach a Qt SQL that is
  // gone. SQLite keeps the kept files whole, so leave without them.
  settingsDir.remove();
  std::fflush(nullptr);
  std::_Exit(0);
}
