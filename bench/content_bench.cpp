// The content toolkit on the open exam data set: a whole import (every
// topic, so every picture of the set) and a check of the tree it gives.
// Both run on several threads, so they are timed by the clock on the wall
// and the CPU time of the whole process, not of the calling thread.
// Run by hand: build/bin/content_bench

#include "tests/support/opendataset.h"
#include "tools/zorban-content/checker.h"
#include "tools/zorban-content/importer.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kDataSet = testing_support::OpenDataSet();
const QString kSample = QStringLiteral(ZORBAN_SOURCE_DIR "/content");

content_tool::ImportReport importInto(const QString& target) {
  content_tool::ImportOptions options;
  options.dataset = kDataSet;
  options.target = target;
  options.sample = kSample;
  options.allTopics = true;
  return content_tool::ImportDataset(options);
}

void BM_ImportOpenDataSet(benchmark::State& state) {
  if (!QFileInfo(kDataSet + "/signs/signs.json").isFile()) {
    state.SkipWithError("the open exam data set is missing");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir target;
    state.ResumeTiming();
    benchmark::DoNotOptimize(importInto(target.path()));
  }
}
BENCHMARK(BM_ImportOpenDataSet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_CheckImportedTree(benchmark::State& state) {
  if (!QFileInfo(kDataSet + "/signs/signs.json").isFile()) {
    state.SkipWithError("the open exam data set is missing");
    return;
  }
  QTemporaryDir target;
  importInto(target.path());
  for (auto _ : state) benchmark::DoNotOptimize(content_tool::CheckTree(target.path()));
}
BENCHMARK(BM_CheckImportedTree)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
