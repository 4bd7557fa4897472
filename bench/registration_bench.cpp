// A new learner's registration as the main window runs it, on the GUI
// thread from the command to the end of its notices: the dialog, the names
// list, number and record files under their lock, the number-and-password
// box (recorded by the test platform) and the progress store's new
// registration. Argument 1 runs it while another program fills the disk.
// Run by hand: build/bin/registration_bench

#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "users/REGISTR.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include "bench/support/diskload.h"
#include "bench/support/latencies.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_RegisterNewLearner(benchmark::State& state) {
  testing_support::ClearSettings();
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  auto hub = std::make_unique<TRalver>();
  QApplication::processEvents();
  const DiskLoad load(state.range(0) != 0);
  std::vector<double> millis;
  int n = 0;
  for (auto _ : state) {
    const QString name = QStringLiteral("Ученик Номер %1").arg(++n);
    tree.platform().dialogs.push_back([name](QDialog& shown) {
      auto& dialog = dynamic_cast<TRegist&>(shown);
      dialog.show();
      dialog.ComboBox1->lineEdit()->setText(name);
      dialog.OKBtn->click();
      return dialog.result();
    });
    QElapsedTimer timer;
    timer.start();
    hub->Registr1Click();
    QApplication::processEvents();  // the notices the registration posted
    millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (tree.platform().boxes.empty()) state.SkipWithError("no number box: not registered");
    tree.platform().clearBoxes();
  }
  CountLatencies(state, millis);
  hub.reset();
}
BENCHMARK(BM_RegisterNewLearner)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
