#pragma once
// The progress stores the benchmarks start from: a fresh one with one
// learner, and a big one kept for the next run.

#include "progress/progressstore.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

// A store in a fresh temporary folder with learner 1 registered.
struct ScratchStore {
  QTemporaryDir dir;
  progress::ProgressStore store{dir.filePath(QStringLiteral("progress.sqlite"))};
  int learner = 0;

  ScratchStore() {
    store.open();
    learner = *store.addRegistration(1, QStringLiteral("Ученик"), {});
  }
};

// A store kept where it is for the next run, since filling a big one takes
// a minute or more: `fill` runs only when it has no learner 1 yet. Holds
// the ids of learners 1 to `count`.
struct KeptStore {
  std::unique_ptr<progress::ProgressStore> store;
  std::vector<int> learners;

  KeptStore(std::unique_ptr<progress::ProgressStore> unopened, int count,
            const std::function<void(progress::ProgressStore&)>& fill)
      : store(std::move(unopened)) {
    store->open();
    if (!store->latestRegistration(1)) {
      fill(*store);
      store->flush();
    }
    for (int number = 1; number <= count; ++number)
      learners.push_back(store->latestRegistration(number)->id);
  }
};
