#pragma once
// What the two stores differ in behind ProgressStore: the writer thread
// that takes the writes (progresswriter.h on the file, serverwriter.h on
// the classroom server), where the writes wait, how a read's snapshot is
// fixed, and how a write is known to be in it: the file's writer gives each
// write the id of its last row, the server's sends each with a receipt.
// ProgressStore::readSnapshot is the one read over either, with its overlay
// and its rollback.

#include "progress/progresswriter.h"

#include <QSqlDatabase>

#include <functional>
#include <utility>
#include <vector>

namespace progress {

class ReadCopy;
class ServerWriter;
struct ServerWrite;

class StoreBackend {
 public:
  // `failed` is called, on the store's thread, when a write or a flush
  // finds that writing has ended; the store then says why.
  explicit StoreBackend(std::function<void()> failed) : failed_(std::move(failed)) {}
  virtual ~StoreBackend() = default;
  StoreBackend(const StoreBackend&) = delete;
  StoreBackend& operator=(const StoreBackend&) = delete;

  // Queues a write for the writer thread; false once writing has ended.
  virtual bool enqueue(QueuedWrite write) = 0;
  // Waits until everything queued is written (on the server: or kept in
  // the outbox); false once writing has ended.
  virtual bool flush() = 0;
  // How many writes have been committed (or kept) since the store opened.
  virtual quint64 committed() const = 0;

  // The writes not yet in the store, oldest first, copied before the
  // snapshot is taken: only this thread queues, so no later one can be in
  // it.
  virtual std::vector<QueuedWritePtr> waiting() = 0;
  // Opens the read transaction on `db` and fixes its snapshot; false when
  // no transaction could be opened (the read then sees each query's own).
  virtual bool beginSnapshot(QSqlDatabase& db) = 0;
  // Of the writes waiting() gave last, whether the snapshot holds each.
  virtual std::vector<bool> snapshotHolds(const QSqlDatabase& db) = 0;

 protected:
  bool failed() {
    if (failed_) failed_();
    return false;
  }

 private:
  std::function<void()> failed_;
};

// The file: the writer thread's queue; a write is in the snapshot when its
// last row is.
class SqliteBackend : public StoreBackend {
 public:
  SqliteBackend(ProgressWriter& writer, std::function<void()> failed)
      : StoreBackend(std::move(failed)), writer_(writer) {}
  bool enqueue(QueuedWrite write) override;
  bool flush() override;
  quint64 committed() const override;
  std::vector<QueuedWritePtr> waiting() override;
  bool beginSnapshot(QSqlDatabase& db) override;
  std::vector<bool> snapshotHolds(const QSqlDatabase& db) override;

 private:
  ProgressWriter& writer_;
  std::vector<QueuedWritePtr> waiting_;
};

// The classroom server: the outbox and the queue; a write whose send has
// begun is in the snapshot when its receipt is. With a read copy the
// snapshot is the copy's, and a write is in it once a refresh found its
// receipt on the server.
class ServerBackend : public StoreBackend {
 public:
  ServerBackend(ServerWriter& writer, ReadCopy* copy, std::function<void()> failed)
      : StoreBackend(std::move(failed)), writer_(writer), copy_(copy) {}
  // Each write goes with a receipt of its own.
  bool enqueue(QueuedWrite write) override;
  bool flush() override;
  quint64 committed() const override;
  std::vector<QueuedWritePtr> waiting() override;
  bool beginSnapshot(QSqlDatabase& db) override;
  std::vector<bool> snapshotHolds(const QSqlDatabase& db) override;

 private:
  ServerWriter& writer_;
  ReadCopy* copy_;
  std::vector<std::shared_ptr<const ServerWrite>> waiting_;
  std::vector<QString> copyWaiting_;  // the receipts of the copy's last waiting()
};

}  // namespace progress
