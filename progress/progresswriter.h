#pragma once
// The thread that writes the learners' answers and finished sets, so that
// the window never waits for the disk. It has a connection of its own and
// statements prepared once; writes are taken in the order they were
// queued, one transaction each (a batch of answers is one transaction).
//
// Only one thread queues (the GUI thread); that thread also learns of a
// failed write, through a queued call, and reads what is still queued
// (pending()) to show it together with the file's rows.

#include "classroom/outboxcodec.h"
#include "tickets/ticketevents.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace progress {

using classroom::AidWrite;

// One write of the queue: answers of one registration, or a finished set.
struct QueuedWrite {
  int registration = 0;
  std::vector<TicketAnswerEvent> answers;
  std::optional<TicketSetEvent> set;
  // The id of its last row (answers or finished_sets) once inserted, so a
  // reader can tell whether its snapshot already holds the write. 0 before.
  qint64 rowId = 0;
  // A write of the learning aids' own tables, in the same transaction.
  std::optional<AidWrite> aid;
};
using QueuedWritePtr = std::shared_ptr<const QueuedWrite>;

class ProgressWriter {
 public:
  using FailureHandler = std::function<void(const QSqlError&)>;

  // Opens its connection to `path` on its own thread; `failed` is called
  // on the thread that made the writer when a write (or the opening) fails.
  // From then on nothing more is written.
  ProgressWriter(QString path, FailureHandler failed);
  // Writes everything still queued, then ends the thread.
  ~ProgressWriter();
  ProgressWriter(const ProgressWriter&) = delete;
  ProgressWriter& operator=(const ProgressWriter&) = delete;

  // False once writing has failed.
  bool enqueue(QueuedWrite write);
  // Waits until the queue is empty; false when a write failed.
  bool flush();
  // The failure, when a write failed (invalid before).
  QSqlError failure() const;

  // The writes not yet committed, oldest first.
  std::vector<QueuedWritePtr> pending() const;
  // The row id a pending write was given (0 while not yet inserted).
  qint64 rowIdOf(const QueuedWritePtr& write) const;
  // How many writes have been committed since the writer started.
  quint64 committed() const;

 private:
  void run();
  void reportFailure(const QSqlError& error);

  QString path_;
  QString connectionName_;
  FailureHandler failed_;
  // Lives on the creating thread: the failure is delivered through it.
  std::unique_ptr<QObject> context_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<QueuedWrite>> queue_;
  quint64 committed_ = 0;
  bool stopping_ = false;
  QSqlError failure_;
  std::thread thread_;
};

}  // namespace progress
