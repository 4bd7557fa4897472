/*
 * Fills a local SQLite file from the classroom server on a thread of its own. refresh() merges
 * what is asked into asked_ and wakes run(), which hands the merged request to refreshOnce(). That
 * fixes a server snapshot while the writer's sends are held, then replaces the local rows and adds
 * the receipts in one local transaction. done() follows on the creating thread, drops the writes
 * now in the file from tracked_ and emits refreshed. The request, tracked_, guard_ and the stop
 * flag are shared under mutex_.
 */
#include "progress/readcopy.h"

#include "classroom/serverconnection.h"
#include "classroom/stallguard.h"
#include "platform/connectionname.h"
#include "platform/filemodes.h"
#include "progress/schemaupgrade.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <chrono>

namespace progress {

namespace {

// The tables a refresh leaves alone: the layout's own and the receipts,
// which only the refresh's own findings fill.
bool Copied(const QString& table) {
  // The sqlite_ prefix is reserved for SQLite's internal tables, such as sqlite_sequence.
  return table != QLatin1String("schema_version") && table != QLatin1String("answer_receipts") &&
         !table.startsWith(QLatin1String("sqlite_"));
}

// The names come in the local file's column order, and refreshOnce() uses the same list for the
// select and the insert, so value i meets placeholder i.
QStringList Columns(const QSqlDatabase& db, const QString& table) {
  QStringList columns;
  const QSqlRecord record = db.record(table);
  for (int i = 0; i < record.count(); ++i) columns << record.fieldName(i);
  return columns;
}

// Rows of the learners asked for, with the class's own (a homework for
// all, the installation's weights).
QString LearnerFilter(const std::set<int>& learners) {
  // Learners 3 and 7 give "learner IN (3,7)". With none asked for, IN (NULL) matches no row and
  // leaves just the class's own rows; an empty list is not standard SQL.
  QStringList ids;
  for (const int id : learners) ids << QString::number(id);
  return QStringLiteral(" WHERE learner IN (%1) OR learner IS NULL OR learner = 0")
      .arg(ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QLatin1Char(',')));
}

}  // namespace

ReadCopy::ReadCopy(classroom::ServerSettings server, QString path, int stallLimitMs,
                   std::vector<Tracked> waiting, HoldSends holdSends)
    : server_(std::move(server)),
      path_(std::move(path)),
      stallLimitMs_(stallLimitMs),
      holdSends_(std::move(holdSends)),
      localName_(platform::UniqueConnectionName(QStringLiteral("readcopy"))),
      serverName_(platform::UniqueConnectionName(QStringLiteral("readcopy-server"))),
      tracked_(std::move(waiting)) {
  thread_ = std::thread([this] { run(); });
  std::unique_lock lock(mutex_);
  // run() may clear path_ before it sets started_, so after this wait path() can be read without
  // the lock.
  changed_.wait(lock, [this] { return started_; });
}

ReadCopy::~ReadCopy() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // A closing program does not wait for a slow server.
    if (guard_) guard_->expireWithin(std::chrono::milliseconds(0));
  }
  changed_.notify_all();
  thread_.join();
}

quint64 ReadCopy::refresh(const std::vector<int>& learners, bool all) {
  // Ids of 0 or less are not kept: rows with learner 0 come with every filtered refresh anyway.
  for (const int id : learners)
    if (id > 0) learners_.insert(id);
  {
    std::lock_guard lock(mutex_);
    // Requests made while the thread is busy merge into one that carries the latest number. If 4
    // and 5 merge, the refresh reports 5, and holds(4) turns true with it, since 5 >= 4.
    asked_.learners.insert(learners_.begin(), learners_.end());
    asked_.all = asked_.all || all;
    asked_.number = ++askedTo_;
    requested_ = true;
  }
  changed_.notify_all();
  return askedTo_;
}

// The empty list adds no one; refresh() puts in all of learners_ itself.
void ReadCopy::refreshAgain() { refresh({}); }

void ReadCopy::track(QString receipt, QueuedWritePtr write) {
  std::lock_guard lock(mutex_);
  tracked_.push_back({std::move(receipt), std::move(write)});
}

std::vector<ReadCopy::Tracked> ReadCopy::tracked() const {
  std::lock_guard lock(mutex_);
  return tracked_;
}

QSet<QString> ReadCopy::heldReceipts(const QSqlDatabase& db) {
  QSet<QString> held;
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (query.exec(QStringLiteral("SELECT receipt FROM answer_receipts")))
    while (query.next()) held.insert(query.value(0).toString());
  return held;
}

void ReadCopy::done(const QSet<QString>& held, quint64 request) {
  // Dropped here, on the reading thread, after the file holds them: a read
  // either sees them in the copy or still overlays them.
  {
    std::lock_guard lock(mutex_);
    std::erase_if(tracked_, [&](const Tracked& write) { return held.contains(write.receipt); });
  }
  current_ = true;
  refreshedTo_ = std::max(refreshedTo_, request);
  emit refreshed();
}

bool ReadCopy::makeFile() {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), localName_);
  db.setDatabaseName(path_);
  // Looked up before open(), which can create the file; an existing file keeps its mode.
  const bool made = !QFileInfo::exists(path_);
  if (!db.open()) return false;
  if (made) platform::SetNewFileMode(path_);
  // With a write-ahead log, other connections can go on reading the last committed state while a
  // refresh writes.
  QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
  QSqlError error;
  const std::optional<int> version = ReadSchemaVersion(db, &error);
  // A file of a newer schema is left as it is; run() then clears path_ and the thread ends without
  // refreshing.
  if (!version || *version > kSchemaVersion) return false;
  if (*version < kSchemaVersion && !UpgradeSchema(db, *version, &error)) return false;
  // The receipts as the server keeps them.
  for (const QString& statement : ServerTables())
    if (statement.contains(QLatin1String("answer_receipts")) && !QSqlQuery(db).exec(statement))
      return false;
  // Receipts of writes no longer waiting say nothing any more.
  QStringList waiting;
  {
    std::lock_guard lock(mutex_);
    for (const Tracked& write : tracked_) waiting << write.receipt;
  }
  QSet<QString> keep(waiting.begin(), waiting.end());
  db.transaction();
  // The receipts are gathered into a set first, so no read of the table is open while rows are
  // deleted from it.
  for (const QString& receipt : heldReceipts(db)) {
    if (keep.contains(receipt)) continue;
    QSqlQuery drop(db);
    drop.prepare(QStringLiteral("DELETE FROM answer_receipts WHERE receipt = ?"));
    drop.addBindValue(receipt);
    drop.exec();
  }
  return db.commit();
}

void ReadCopy::run() {
  const bool made = makeFile();
  {
    std::lock_guard lock(mutex_);
    if (!made) path_.clear();
    started_ = true;
  }
  changed_.notify_all();
  while (made) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || requested_; });
      if (stopping_) break;
      // Taken and reset under one lock, so a request that arrives during the refresh starts a new
      // one and is not lost.
      request = std::move(asked_);
      asked_ = {};
      requested_ = false;
    }
    refreshOnce(request);
  }
  // Closed here because a connection belongs to the thread that made it. The temporary handle is
  // gone by the end of its statement, before removeDatabase() runs.
  if (QSqlDatabase::contains(serverName_)) {
    QSqlDatabase::database(serverName_, false).close();
    QSqlDatabase::removeDatabase(serverName_);
  }
  if (QSqlDatabase::contains(localName_)) {
    QSqlDatabase::database(localName_, false).close();
    QSqlDatabase::removeDatabase(localName_);
  }
}

bool ReadCopy::refreshOnce(const Request& request) {
  QSqlDatabase server = QSqlDatabase::database(serverName_, false);
  const bool reused = server.isValid() && server.isOpen();
  if (!reused) {
    // Lets go of this handle first: removeDatabase() expects no live copy of the connection.
    server = QSqlDatabase();
    if (QSqlDatabase::contains(serverName_)) QSqlDatabase::removeDatabase(serverName_);
    if (!classroom::OpenServerConnection(server_, serverName_)) return false;
    server = QSqlDatabase::database(serverName_, false);
  }
  classroom::StallGuard guard(server, std::chrono::milliseconds(stallLimitMs_));
  {
    std::lock_guard lock(mutex_);
    // Checked under the lock that the destructor takes: either this sees stopping_, or the
    // destructor finds guard_ set and expires it.
    if (stopping_) return false;
    guard_ = &guard;
  }
  // Declared after guard and so destroyed before it: guard_ is null again by the time the guard
  // itself goes, on every way out.
  struct Unwatch {
    ReadCopy* copy;
    ~Unwatch() {
      std::lock_guard lock(copy->mutex_);
      copy->guard_ = nullptr;
    }
  } const unwatch{this};
  // Stays false when holdSends_ returns without running the function, so a stop during the wait
  // ends as a failed refresh.
  bool sound = false;
  QSet<QString> held;
  const auto stopping = [this] {
    std::lock_guard lock(mutex_);
    return stopping_;
  };
  holdSends_(
      [&](const QSet<QString>& pending) {
        QSqlQuery snapshot(server);
        snapshot.setForwardOnly(true);
        // Under repeatable read the first query fixes the snapshot. SELECT 1 makes that happen
        // here, while sends are held, and not at the first table read below, when a send could
        // have come between.
        sound = server.transaction() &&
                snapshot.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")) &&
                snapshot.exec(QStringLiteral("SELECT 1"));
        // Every write queued so far is in the snapshot unless the writer
        // still has it.
        for (const Tracked& write : tracked())
          if (!pending.contains(write.receipt)) held.insert(write.receipt);
      },
      stopping);
  QSqlDatabase local = QSqlDatabase::database(localName_, false);
  sound = sound && local.transaction();
  for (const QString& table : local.tables()) {
    if (!sound) break;
    if (!Copied(table)) continue;
    const QStringList columns = Columns(local, table);
    // A table without a learner column cannot be narrowed and is copied whole.
    const QString filter = request.all || !columns.contains(QLatin1String("learner"))
                               ? QString()
                               : LearnerFilter(request.learners);
    QSqlQuery drop(local);
    QSqlQuery rows(server);
    rows.setForwardOnly(true);
    // Delete and select share one filter, so exactly the rows removed are read anew, and a row
    // deleted on the server disappears here too.
    sound = drop.exec(QStringLiteral("DELETE FROM %1%2").arg(table, filter)) &&
            rows.exec(QStringLiteral("SELECT %1 FROM %2%3")
                          .arg(columns.join(QLatin1Char(',')), table, filter));
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    QSqlQuery insert(local);
    sound = sound && insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(table, columns.join(QLatin1Char(',')),
                                             marks.join(QLatin1Char(','))));
    while (sound && rows.next()) {
      for (int i = 0; i < columns.size(); ++i) insert.bindValue(i, rows.value(i));
      sound = insert.exec();
    }
  }
  // In the same transaction as the rows, so a reader sees a write's rows and its receipt together
  // or neither. An earlier refresh may have stored the receipt already, hence OR IGNORE.
  for (const QString& receipt : held) {
    if (!sound) break;
    QSqlQuery keep(local);
    keep.prepare(QStringLiteral("INSERT OR IGNORE INTO answer_receipts (receipt) VALUES (?)"));
    keep.addBindValue(receipt);
    sound = keep.exec();
  }
  sound = sound && local.commit();
  if (!sound) {
    if (local.isOpen()) local.rollback();
    // Closed so that the next attempt opens a new connection. The retry below then finds reused
    // false and cannot repeat itself again.
    server.close();
    // A connection kept from an earlier refresh may have been cut since:
    // one new connection is tried at once.
    if (reused && !stopping()) return refreshOnce(request);
  } else {
    // Nothing was written on the server; this just ends the snapshot.
    server.rollback();
  }
  if (sound)
    QMetaObject::invokeMethod(
        this, [this, held, number = request.number] { done(held, number); }, Qt::QueuedConnection);
  return sound;
}

}  // namespace progress
