// A learner's registration through the dialog with a classroom server
// (ZORBAN_TEST_PG) reached over a link with the round trip of the
// argument, in milliseconds: how long the registration takes from OK to
// the number's box, and the window thread's longest stall meanwhile (the
// longest gap between the beats of a 5 ms timer). The link is the tests'
// delaying proxy.
// Run by hand: build/bin/classroom_registration_bench

#include "bench/support/latencies.h"
#include "tests/support/contentfixture.h"
#include "tests/support/delayingproxy.h"
#include "tests/support/testserver.h"
#include "users/REGISTR.h"
#include "users/recordfileio.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void BM_RegisterThroughFarServer(benchmark::State& state) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) return state.SkipWithError("no server: set ZORBAN_TEST_PG");
  testing_support::DelayingProxy proxy(database.settings().port,
                                       {std::chrono::milliseconds(state.range(0)), {}, 0, 1});
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  testing_support::ClassroomSection(database.settings(), proxy.port()));
  users::RecordFileIO records;
  std::vector<double> millis;
  std::vector<double> stalls;
  int n = 0;
  for (auto _ : state) {
    TRegist dialog(records);
    dialog.show();
    QApplication::processEvents();
    dialog.ComboBox1->lineEdit()->setText(QStringLiteral("Ученик Номер %1").arg(++n));
    QElapsedTimer clock;
    clock.start();
    qint64 lastBeat = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - lastBeat);
      lastBeat = now;
    });
    beat.start();
    dialog.OKBtn->click();
    while (dialog.isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longest = std::max(longest, clock.nsecsElapsed() - lastBeat);
    millis.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    stalls.push_back(static_cast<double>(longest) / 1e6);
    if (tree.platform().boxes.size() != 1 || dialog.FUserNumber == 0)
      state.SkipWithError("not registered");
    tree.platform().clearBoxes();
  }
  CountLatencies(state, millis);
  std::sort(stalls.begin(), stalls.end());
  state.counters["longest_stall_ms"] = stalls.back();
  state.counters["median_stall_ms"] = stalls[stalls.size() / 2];
}
BENCHMARK(BM_RegisterThroughFarServer)
    ->Arg(0)
    ->Arg(100)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
