#pragma once
// What the two stores differ in when a read shows the writes not yet in
// them: where those writes wait, how a read's snapshot is fixed, and how a
// write is known to be in it. The file's writer (progresswriter.h) gives
// each write the id of its last row; the server's (serverwriter.h) sends
// each with a receipt. ReadSnapshot (progressstore.cpp) is the one read
// over either, with its overlay and its rollback.

#include "progress/progresswriter.h"

#include <QSqlDatabase>

#include <vector>

namespace progress {

class ServerWriter;
struct ServerWrite;

class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  // The writes not yet in the store, oldest first, copied before the
  // snapshot is taken: only this thread queues, so no later one can be in
  // it.
  virtual std::vector<QueuedWritePtr> waiting() = 0;
  // Opens the read transaction on `db` and fixes its snapshot; false when
  // no transaction could be opened (the read then sees each query's own).
  virtual bool beginSnapshot(QSqlDatabase& db) = 0;
  // Of the writes waiting() gave last, whether the snapshot holds each.
  virtual std::vector<bool> snapshotHolds(const QSqlDatabase& db) = 0;
};

// The file: the writer thread's queue; a write is in the snapshot when its
// last row is.
class SqliteBackend : public StoreBackend {
 public:
  explicit SqliteBackend(const ProgressWriter& writer) : writer_(writer) {}
  std::vector<QueuedWritePtr> waiting() override;
  bool beginSnapshot(QSqlDatabase& db) override;
  std::vector<bool> snapshotHolds(const QSqlDatabase& db) override;

 private:
  const ProgressWriter& writer_;
  std::vector<QueuedWritePtr> waiting_;
};

// The classroom server: the outbox and the queue; a write whose send has
// begun is in the snapshot when its receipt is.
class ServerBackend : public StoreBackend {
 public:
  explicit ServerBackend(const ServerWriter& writer) : writer_(writer) {}
  std::vector<QueuedWritePtr> waiting() override;
  bool beginSnapshot(QSqlDatabase& db) override;
  std::vector<bool> snapshotHolds(const QSqlDatabase& db) override;

 private:
  const ServerWriter& writer_;
  std::vector<std::shared_ptr<const ServerWrite>> waiting_;
};

}  // namespace progress
