#include "progress/progressstore.h"

#include "progress/progresswriter.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace progress {

namespace {

// How long a write waits for another program's transaction to end before
// the file counts as locked.
constexpr int kBusyTimeoutMs = 1000;

// Version 1. Times are milliseconds since the epoch (UTC), so that they
// sort and subtract the same in every database.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS learners ("
    " id INTEGER PRIMARY KEY, number INTEGER NOT NULL, name TEXT NOT NULL,"
    " registered_at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS learners_by_number ON learners (number, id)",
    "CREATE TABLE IF NOT EXISTS answers ("
    " id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES learners (id),"
    " question TEXT NOT NULL, answer INTEGER NOT NULL, correct INTEGER NOT NULL,"
    " mode TEXT NOT NULL, answered_at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS answers_by_learner ON answers (learner, answered_at)",
    // One row per learner and question, kept in the answer's transaction:
    // the statistics read these few rows instead of every answer.
    "CREATE TABLE IF NOT EXISTS question_progress ("
    " learner INTEGER NOT NULL REFERENCES learners (id), question TEXT NOT NULL,"
    " answered INTEGER NOT NULL, answered_right INTEGER NOT NULL,"
    " right_streak INTEGER NOT NULL, last_right INTEGER NOT NULL, last_at BIGINT NOT NULL,"
    " PRIMARY KEY (learner, question))",
    "CREATE TABLE IF NOT EXISTS finished_sets ("
    " id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES learners (id),"
    " mode TEXT NOT NULL, ticket INTEGER NOT NULL, started_at BIGINT NOT NULL,"
    " ended_at BIGINT NOT NULL, verdict TEXT NOT NULL, reason TEXT NOT NULL,"
    " mistakes INTEGER NOT NULL, added INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sets_by_learner ON finished_sets (learner, mode, ended_at)",
};

// SQLite's primary result codes the reasons tell apart.
enum SqliteCode {
  kBusy = 5,
  kLocked = 6,
  kReadOnly = 8,
  kIoError = 10,
  kCorrupt = 11,
  kFull = 13,
  kCantOpen = 14,
  kNotADatabase = 26,
};

qint64 Millis(const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() : 0; }

QDateTime FromMillis(qint64 millis) { return QDateTime::fromMSecsSinceEpoch(millis); }

// Qt binds a null QString as NULL, which the NOT NULL columns refuse.
QString Text(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

bool HasWriteBit(const QFileInfo& info) {
  const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return (info.permissions() & writable) != 0;
}

QString NewConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("progress-%1").arg(++counter);
}

}  // namespace

QString FaultReason(const QSqlError& error) {
  bool numeric = false;
  const int code = error.nativeErrorCode().toInt(&numeric) & 0xFF;
  if (numeric) {
    switch (code) {
      case kBusy:
      case kLocked:
        return QStringLiteral("файл занят другой программой");
      case kReadOnly:
        return QStringLiteral("файл только для чтения");
      case kCorrupt:
      case kNotADatabase:
        return QStringLiteral("файл поврежден");
      case kFull:
        return QStringLiteral("диск заполнен");
      case kCantOpen:
        return QStringLiteral("файл не удается открыть");
      case kIoError:
        return QStringLiteral("ошибка чтения или записи диска");
      default:
        break;
    }
  }
  const QString text = error.text().trimmed();
  return text.isEmpty() ? QStringLiteral("неизвестная ошибка базы данных") : text;
}

ProgressStore::ProgressStore(QString path)
    : path_(std::move(path)), connectionName_(NewConnectionName()) {}

ProgressStore::~ProgressStore() {
  writer_.reset();  // writes what is still queued
  if (QSqlDatabase::contains(connectionName_)) {
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
  }
}

QSqlDatabase ProgressStore::database() const {
  return QSqlDatabase::database(connectionName_, false);
}

void ProgressStore::failWith(StoreAccess access, const QString& reason) {
  access_ = access;
  fault_ = reason;
}

bool ProgressStore::fail(const QSqlError& error) {
  const QString reason = FaultReason(error);
  // A file that cannot even be read is shown as empty; one that only
  // refuses writes can still be read.
  const int code = error.nativeErrorCode().toInt() & 0xFF;
  const bool unreadable = code == kCorrupt || code == kNotADatabase || access_ == StoreAccess::None;
  failWith(unreadable ? StoreAccess::None : StoreAccess::ReadOnly, reason);
  return false;
}

bool ProgressStore::openConnection(bool readOnly) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(path_);
  QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
  if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
  db.setConnectOptions(options);
  if (!db.open()) return fail(db.lastError());
  return true;
}

void ProgressStore::open() {
  const QFileInfo info(path_);
  // The mark is honoured also for a user who could override it (root).
  const bool markedReadOnly = info.exists() && !HasWriteBit(info);
  if (!QFileInfo(info.absolutePath()).isDir()) {
    failWith(StoreAccess::None, QStringLiteral("папка не найдена"));
    return;
  }
  if (!openConnection(markedReadOnly)) return;
  access_ = markedReadOnly ? StoreAccess::ReadOnly : StoreAccess::ReadWrite;

  QSqlQuery version(database());
  if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
    access_ = StoreAccess::None;
    fail(version.lastError());
    return;
  }
  fileVersion_ = version.value(0).toInt();
  version.finish();  // an open statement would hold a read transaction
  if (markedReadOnly) {
    failWith(StoreAccess::ReadOnly, QStringLiteral("файл только для чтения"));
    return;
  }
  if (fileVersion_ > kSchemaVersion) {
    failWith(StoreAccess::ReadOnly,
             QStringLiteral("файл записан более новой версией программы (версия %1, эта "
                            "программа знает версию %2)")
                 .arg(fileVersion_)
                 .arg(kSchemaVersion));
    return;
  }
  if (!prepareForWriting()) return;
  if (fileVersion_ < kSchemaVersion && !createSchema()) return;
  startWriter();
}

bool ProgressStore::prepareForWriting() {
  QSqlQuery query(database());
  // WAL keeps readers and the one writer apart; FULL syncs the log on
  // every commit, so a written answer survives a power cut.
  for (const char* pragma :
       {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
    if (!query.exec(QString::fromLatin1(pragma))) return fail(query.lastError());
  // A lock another program holds shows now rather than at the first answer.
  if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) return fail(query.lastError());
  if (!query.exec(QStringLiteral("ROLLBACK"))) return fail(query.lastError());
  return true;
}

bool ProgressStore::createSchema() {
  QSqlDatabase db = database();
  if (!db.transaction()) return fail(db.lastError());
  QSqlQuery query(db);
  for (const char* statement : kSchema) {
    if (!query.exec(QString::fromLatin1(statement))) {
      const QSqlError error = query.lastError();
      db.rollback();
      return fail(error);
    }
  }
  if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) || !db.commit()) {
    const QSqlError error = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    return fail(error);
  }
  fileVersion_ = kSchemaVersion;
  return true;
}

std::optional<int> ProgressStore::addRegistration(int number, const QString& name,
                                                  const QDateTime& when) {
  // The writer's transaction would hold the file's write lock.
  if (!flush()) return std::nullopt;
  QSqlQuery query(database());
  query.prepare(QStringLiteral(
      "INSERT INTO learners (number, name, registered_at) VALUES (:number, :name, :at)"));
  query.bindValue(QStringLiteral(":number"), number);
  query.bindValue(QStringLiteral(":name"), Text(name));
  query.bindValue(QStringLiteral(":at"), Millis(when));
  if (!query.exec()) {
    fail(query.lastError());
    return std::nullopt;
  }
  return query.lastInsertId().toInt();
}

std::optional<Registration> ProgressStore::latestRegistration(int number) {
  if (!canRead()) return std::nullopt;
  QSqlQuery query(database());
  query.prepare(
      QStringLiteral("SELECT id, name, registered_at FROM learners WHERE number = :number"
                     " ORDER BY id DESC LIMIT 1"));
  query.bindValue(QStringLiteral(":number"), number);
  if (!query.exec() || !query.next()) return std::nullopt;
  return Registration{query.value(0).toInt(), number, query.value(1).toString(),
                      FromMillis(query.value(2).toLongLong())};
}

std::optional<Registration> ProgressStore::registrationForLogIn(int number, const QString& name,
                                                                const QDateTime& when) {
  std::optional<Registration> latest = latestRegistration(number);
  if (latest && latest->name == name) return latest;
  const std::optional<int> id = addRegistration(number, name, when);
  if (!id) return std::nullopt;
  return Registration{*id, number, name, when};
}

std::vector<Registration> ProgressStore::registrations() {
  std::vector<Registration> all;
  if (!canRead()) return all;
  QSqlQuery query(database());
  query.setForwardOnly(true);
  if (!query.exec(QStringLiteral("SELECT id, number, name, registered_at FROM learners"
                                 " ORDER BY id")))
    return all;
  while (query.next())
    all.push_back({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(),
                   FromMillis(query.value(3).toLongLong())});
  return all;
}

void ProgressStore::startWriter() {
  writer_ = std::make_unique<ProgressWriter>(path_, [this](const QSqlError& error) {
    if (canWrite()) fail(error);  // flush() may have learnt it first
    if (writeFailed_) writeFailed_();
  });
}

bool ProgressStore::enqueue(int registration, std::vector<TicketAnswerEvent> answers,
                            std::optional<TicketSetEvent> set) {
  if (!canWrite() || !writer_) return false;
  if (writer_->enqueue({registration, std::move(answers), std::move(set), 0})) return true;
  fail(writer_->failure());
  return false;
}

bool ProgressStore::recordAnswer(int registration, const TicketAnswerEvent& answer) {
  return enqueue(registration, {answer}, std::nullopt);
}

bool ProgressStore::recordAnswers(int registration, const std::vector<TicketAnswerEvent>& answers) {
  return enqueue(registration, answers, std::nullopt);
}

bool ProgressStore::recordSet(int registration, const TicketSetEvent& set) {
  return enqueue(registration, {}, set);
}

bool ProgressStore::flush() {
  if (!writer_) return canWrite();
  if (!writer_->flush() && canWrite()) fail(writer_->failure());
  return canWrite();
}

quint64 ProgressStore::committedWrites() const { return writer_ ? writer_->committed() : 0; }

namespace {

// Whether the snapshot of `db` holds the row the write was given.
bool SnapshotHolds(const QSqlDatabase& db, const QueuedWrite& write, qint64 rowId) {
  if (rowId == 0) return false;
  QSqlQuery query(db);
  query.prepare(write.set ? QStringLiteral("SELECT COUNT(*) FROM finished_sets WHERE id = ?")
                          : QStringLiteral("SELECT COUNT(*) FROM answers WHERE id = ?"));
  query.addBindValue(rowId);
  return query.exec() && query.next() && query.value(0).toInt() > 0;
}

void Append(PendingWrites& pending, const QueuedWrite& write) {
  for (const TicketAnswerEvent& answer : write.answers)
    pending.answers.push_back({write.registration, answer});
  if (write.set) pending.sets.push_back({write.registration, *write.set});
}

}  // namespace

void ProgressStore::read(const Reader& reader) const {
  QSqlDatabase db = database();
  // The writes queued before the snapshot is taken: the only ones that
  // may be committed while it is taken, since only this thread queues.
  const std::vector<QueuedWritePtr> queued =
      writer_ ? writer_->pending() : std::vector<QueuedWritePtr>{};
  const bool inTransaction = db.transaction();
  {
    // The first read fixes the snapshot.
    QSqlQuery first(db);
    first.exec(QStringLiteral("SELECT MAX(id) FROM learners"));
  }
  PendingWrites pending;
  for (const QueuedWritePtr& write : queued)
    if (!SnapshotHolds(db, *write, writer_->rowIdOf(write))) Append(pending, *write);
  struct EndRead {
    QSqlDatabase& db;
    bool open;
    ~EndRead() {
      if (open) db.rollback();
    }
  } end{db, inTransaction};
  reader(db, pending);
}

}  // namespace progress
