/*
 * Queues learners' writes and lets a reader combine the rows on disk with the writes still queued,
 * without losing one or counting it twice. Two backends do this, one over a SQLite file, the other
 * over a server or a read copy of it. A read calls waiting(), then beginSnapshot(), then
 * snapshotHolds(), in that order. waiting() remembers its list, and snapshotHolds() answers for
 * that list by position, true where the snapshot already has the write. Were the snapshot taken
 * first, a write committed in between would be in neither.
 */
#include "progress/storebackend.h"

#include "progress/readcopy.h"
#include "progress/serverwriter.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace progress {

// failed() is reached only when the writer returns false, and its result is then the answer.
bool SqliteBackend::enqueue(QueuedWrite write) {
  return writer_.enqueue(std::move(write)) || failed();
}

bool SqliteBackend::flush() { return writer_.flush() || failed(); }

quint64 SqliteBackend::committed() const { return writer_.committed(); }

std::vector<QueuedWritePtr> SqliteBackend::waiting() {
  waiting_ = writer_.pending();
  return waiting_;
}

bool SqliteBackend::beginSnapshot(QSqlDatabase& db) {
  const bool inTransaction = db.transaction();
  // The first read fixes the snapshot.
  QSqlQuery first(db);
  first.exec(QStringLiteral("SELECT MAX(id) FROM learners"));
  return inTransaction;
}

std::vector<bool> SqliteBackend::snapshotHolds(const QSqlDatabase& db) {
  std::vector<bool> held;
  for (const QueuedWritePtr& write : waiting_) {
    const qint64 rowId = writer_.rowIdOf(write);
    bool holds = false;
    // Row id 0 means there is no row to look for, so the write counts as not held.
    if (rowId != 0) {
      QSqlQuery query(db);
      // The write's kind picks the table, since the same id may stand for another row in the other
      // one.
      query.prepare(write->set ? QStringLiteral("SELECT COUNT(*) FROM finished_sets WHERE id = ?")
                               : QStringLiteral("SELECT COUNT(*) FROM answers WHERE id = ?"));
      query.addBindValue(rowId);
      holds = query.exec() && query.next() && query.value(0).toInt() > 0;
    }
    held.push_back(holds);
  }
  return held;
}

bool ServerBackend::enqueue(QueuedWrite write) {
  QString receipt = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Tracked first, from a copy: the next line moves both the write and its receipt away.
  if (copy_) copy_->track(receipt, std::make_shared<const QueuedWrite>(write));
  return writer_.enqueue(std::move(write), std::move(receipt)) || failed();
}

bool ServerBackend::flush() { return writer_.flush() || failed(); }

quint64 ServerBackend::committed() const { return writer_.committed(); }

std::vector<QueuedWritePtr> ServerBackend::waiting() {
  std::vector<QueuedWritePtr> writes;
  if (copy_) {
    copyWaiting_.clear();
    for (const ReadCopy::Tracked& tracked : copy_->tracked()) {
      copyWaiting_.push_back(tracked.receipt);
      // Only a negative registration is provisional and looked up; say -3 resolves to 57, then the
      // write is listed under 57.
      const std::optional<int> resolved = tracked.write->registration < 0
                                              ? writer_.resolved(tracked.write->registration)
                                              : std::nullopt;
      if (!resolved) {
        writes.push_back(tracked.write);
        continue;
      }
      // The number changes in a copy, and the tracked write keeps its provisional one.
      auto mapped = std::make_shared<QueuedWrite>(*tracked.write);
      mapped->registration = *resolved;
      writes.push_back(std::move(mapped));
    }
    return writes;
  }
  waiting_ = writer_.pending();
  for (const ServerWritePtr& write : waiting_) {
    // A write of a provisional registration shows under the server's one
    // once it is known.
    const std::optional<int> resolved =
        write->write.registration < 0 ? writer_.resolved(write->write.registration) : std::nullopt;
    if (!resolved) {
      // The pointer shares ownership of the whole server write but points at the write inside it,
      // so nothing is copied.
      writes.emplace_back(write, &write->write);
      continue;
    }
    auto mapped = std::make_shared<QueuedWrite>(write->write);
    mapped->registration = *resolved;
    writes.push_back(std::move(mapped));
  }
  return writes;
}

bool ServerBackend::beginSnapshot(QSqlDatabase& db) {
  QSqlQuery snapshot(db);
  if (copy_)
    return db.transaction() && snapshot.exec(QStringLiteral("SELECT MAX(id) FROM learners"));
  // PostgreSQL accepts the isolation level only before the transaction's first query, and that
  // query, the SELECT 1, fixes the snapshot. At the default level each statement would see newer
  // commits.
  return db.transaction() &&
         snapshot.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")) &&
         snapshot.exec(QStringLiteral("SELECT 1"));
}

std::vector<bool> ServerBackend::snapshotHolds(const QSqlDatabase& db) {
  if (copy_) {
    // A refresh may have come between waiting() and the snapshot.
    const QSet<QString> held = ReadCopy::heldReceipts(db);
    std::vector<bool> holds;
    for (const QString& receipt : copyWaiting_) holds.push_back(held.contains(receipt));
    return holds;
  }
  // Asked after the snapshot is fixed: a write that left the list meanwhile
  // may be in it or not, which its receipt tells.
  QStringList maybeSent;
  // A write whose sending has not begun cannot be in the snapshot, so it is reported as not held
  // without asking.
  for (const ServerWritePtr& write : waiting_)
    if (writer_.sendBegun(write)) maybeSent << write->receipt;
  QSet<QString> held;
  if (!maybeSent.isEmpty()) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // One parameter, an array literal of the receipts (UUIDs: no commas or
    // quotes in them).
    query.prepare(QStringLiteral(
        "SELECT receipt FROM answer_receipts WHERE receipt = ANY(CAST(? AS text[]))"));
    query.addBindValue(QStringLiteral("{%1}").arg(maybeSent.join(QLatin1Char(','))));
    if (query.exec())
      while (query.next()) held.insert(query.value(0).toString());
  }
  std::vector<bool> holds;
  for (const ServerWritePtr& write : waiting_) holds.push_back(held.contains(write->receipt));
  return holds;
}

}  // namespace progress
