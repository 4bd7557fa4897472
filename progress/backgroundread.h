#pragma once
// Reads of the store that take long (the class's first answers go over
// every answer kept) run on a thread of their own, over a connection of
// their own to the same file or server, so that the window never waits:
// the result comes back to the thread that asked by a queued call, and is
// dropped when the window that wanted it has gone by then. No widgets.

#include "progress/progressstore.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace progress {

// Adds the connection `name` to the store at `location` and opens it: to the
// classroom server, or read-only to the file. For a thread of its own.
bool OpenReadConnection(const StoreLocation& location, const QString& name);

class BackgroundReads {
 public:
  using Result = std::map<int, double>;
  using Read = std::function<Result(const QSqlDatabase&)>;

  BackgroundReads();
  // Waits for the reads still running; their results are dropped.
  ~BackgroundReads();
  BackgroundReads(const BackgroundReads&) = delete;
  BackgroundReads& operator=(const BackgroundReads&) = delete;

  // Runs `read` over a new connection to `location` (read-only on the
  // file). `done` gets its result on this thread, unless `owner` is gone;
  // a read that fails (no connection, a table that cannot be read) gives
  // an empty result. `read` must hold nothing the caller goes on to change.
  void start(const StoreLocation& location, Read read, QObject* owner,
             std::function<void(Result)> done);
  // Waits for every read and hands out its result now (tests, benchmarks).
  void finish();

 private:
  std::unique_ptr<QObject> context_;  // on this thread: takes the results
  // Each read's thread, joined when the reads end (a report opened again
  // adds one; each is over in a second or so).
  std::vector<std::thread> threads_;
  int next_ = 0;
};

}  // namespace progress
