#pragma once
// Sends what waits, then waits, by the event loop, for the windows' copy of
// a classroom server to hold a refresh asked for then: what the server
// holds is then what the store's reads show.

#include "progress/progressstore.h"
#include "progress/readcopy.h"

#include <QSignalSpy>

namespace testing_support {

// `registration` 0: every learner. True at once on a store file.
inline bool AwaitFreshCopy(progress::ProgressStore& store, int registration = 0) {
  progress::ReadCopy* copy = store.readCopy();
  if (!copy) return true;
  if (!store.sendPending()) return false;
  QSignalSpy refreshed(copy, &progress::ReadCopy::refreshed);
  // Each send the server takes brings a refresh.
  while (store.pendingCount() > 0)
    if (!refreshed.wait(30000)) return false;
  const quint64 asked = store.refreshCopy(registration);
  while (!copy->holds(asked))
    if (!refreshed.wait(30000)) return false;
  return true;
}

}  // namespace testing_support
