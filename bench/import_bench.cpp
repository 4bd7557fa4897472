// `zorban-content import` of one category of the open exam data set, as the
// tool runs it (A_B by default; ZORBAN_IMPORT_CATEGORY names another), and
// the program's own ticket import alone. Picture work runs on several
// threads, so the figures are wall time and the CPU time of the process.
// The data set is found where ZORBAN_DATASET points or beside the project;
// without it the benchmarks say so and are skipped.
// Run by hand: build/bin/import_bench

#include "tests/support/opendataset.h"
#include "tickets/ticketimport.h"
#include "tools/zorban-content/importer.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const QString kSample = QStringLiteral(ZORBAN_SOURCE_DIR "/content");

QString dataSet() { return testing_support::OpenDataSet(); }

QString category() {
  const QString named = qEnvironmentVariable("ZORBAN_IMPORT_CATEGORY");
  return named.isEmpty() ? QStringLiteral("A_B") : named;
}

// A new tree for each import, all removed when the program ends: ext4
// passes over inodes freed in the last half minute when it creates files,
// so removing a tree between imports would slow down the next one.
QString newTree() {
  static std::vector<std::unique_ptr<QTemporaryDir>> trees;
  trees.push_back(std::make_unique<QTemporaryDir>());
  return trees.back()->path();
}

bool haveDataSet(benchmark::State& state) {
  if (QFileInfo(dataSet() + QStringLiteral("/questions/") + category()).isDir()) return true;
  state.SkipWithError(QStringLiteral("the open exam data set (category %1) is not at %2")
                          .arg(category(), dataSet())
                          .toStdString()
                          .c_str());
  return false;
}

void BM_ImportCategory(benchmark::State& state) {
  if (!haveDataSet(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    const QString target = newTree();
    state.ResumeTiming();
    content_tool::ImportOptions options;
    options.dataset = dataSet();
    options.target = target;
    options.sample = kSample;
    options.category = category();
    benchmark::DoNotOptimize(content_tool::ImportDataset(options));
  }
}
BENCHMARK(BM_ImportCategory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ImportTicketsAlone(benchmark::State& state) {
  if (!haveDataSet(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    const QString target = newTree();
    state.ResumeTiming();
    benchmark::DoNotOptimize(tickets::ImportTickets(dataSet(), category(), target));
  }
}
BENCHMARK(BM_ImportTicketsAlone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
