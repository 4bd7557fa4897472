#pragma once
// The spread of one step's times in a benchmark: what a learner feels is the
// slow turn, not the mean, so the median and the 95th percentile are counted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline void CountLatencies(benchmark::State& state, std::vector<double> millis) {
  if (millis.empty()) return;
  std::sort(millis.begin(), millis.end());
  state.counters["median_ms"] = millis[millis.size() / 2];
  state.counters["p95_ms"] = millis[millis.size() * 95 / 100];
  state.counters["max_ms"] = millis.back();
}
