#include "progress/progressstore.h"

#include "classroom/networkshare.h"
#include "classroom/outbox.h"
#include "classroom/serverconnection.h"
#include "progress/storedialect.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <atomic>

namespace progress {

namespace {

// How long a write waits for another program's transaction to end before
// the file counts as locked.
constexpr int kBusyTimeoutMs = 1000;

// Version 1. Times are milliseconds since the epoch (UTC), so that they
// sort and subtract the same in every database. Written in SQLite's words;
// InDialect gives the server's (the key columns).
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

StoreLocation FileLocation(QString path) {
  StoreLocation location;
  location.path = std::move(path);
  return location;
}

QStringList NewReceipts(size_t count) {
  QStringList receipts;
  for (size_t i = 0; i < count; ++i) receipts << QUuid::createUuid().toString(QUuid::WithoutBraces);
  return receipts;
}

QString NetworkShareNotice(const QString& path) {
  return QStringLiteral(
             "Файл %1 лежит на сетевом диске, где быстрый журнал базы данных не работает: "
             "результаты записываются с обычным журналом. Надежный способ работать с одной "
             "папкой на нескольких компьютерах - сервер класса (раздел [Classroom] файла "
             "Base\\settings.ini).")
      .arg(QDir::toNativeSeparators(path));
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

ProgressStore::ProgressStore(QString path) : ProgressStore(FileLocation(std::move(path))) {}

ProgressStore::ProgressStore(StoreLocation location)
    : location_(std::move(location)),
      path_(location_.path),
      connectionName_(NewConnectionName()),
      driver_(location_.server.configured() ? StoreDriver::Postgres : StoreDriver::Sqlite) {}

ProgressStore::~ProgressStore() {
  for (const QString& name : {connectionName_}) {
    if (name.isEmpty() || !QSqlDatabase::contains(name)) continue;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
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
  // A server that went away is no fault: what it missed waits in the outbox.
  if (onServer() && lostConnection(error)) {
    goOffline(error);
    return false;
  }
  if (onServer()) {
    failWith(StoreAccess::ReadOnly, classroom::ServerFaultReason(error));
    return false;
  }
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
  if (onServer()) {
    openServer();
    return;
  }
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
}

bool ProgressStore::prepareForWriting() {
  QSqlQuery query(database());
  // WAL keeps readers and the one writer apart; FULL syncs the log on
  // every commit, so a written answer survives a power cut. On a network
  // share WAL cannot work (it needs memory shared between the PCs): the
  // rollback journal is slower but sound there.
  const bool networkShare = location_.networkShare.value_or(
      classroom::IsOnNetworkFileSystem(QFileInfo(path_).absolutePath()));
  if (networkShare) notice_ = NetworkShareNotice(path_);
  const char* journal = networkShare ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL";
  for (const char* pragma : {journal, "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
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
    if (!query.exec(InDialect(statement, driver_))) {
      const QSqlError error = query.lastError();
      db.rollback();
      return fail(error);
    }
  }
  if (!WriteSchemaVersion(query, driver_, kSchemaVersion) || !db.commit()) {
    const QSqlError error = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    return fail(error);
  }
  fileVersion_ = kSchemaVersion;
  return true;
}

std::optional<int> ProgressStore::addRegistration(int number, const QString& name,
                                                  const QDateTime& when) {
  if (!canWrite()) return std::nullopt;
  if (offline_ && !connectServer()) return std::nullopt;
  QSqlQuery query(database());
  query.prepare(
      QStringLiteral("INSERT INTO learners (number, name, registered_at)"
                     " VALUES (:number, :name, :at) RETURNING id"));
  query.bindValue(QStringLiteral(":number"), number);
  query.bindValue(QStringLiteral(":name"), Text(name));
  query.bindValue(QStringLiteral(":at"), Millis(when));
  if (!query.exec() || !query.next()) {
    if (lostConnection(query.lastError()))
      goOffline(query.lastError());
    else
      fail(query.lastError());
    return std::nullopt;
  }
  const int id = query.value(0).toInt();
  query.finish();
  rememberLearner({id, number, name, when});
  return id;
}

std::optional<Registration> ProgressStore::latestRegistration(int number) {
  if (!canRead()) return std::nullopt;
  if (offline_ && !connectServer()) {
    const auto known = outbox().knownLearner(number);
    if (!known) return std::nullopt;
    return Registration{known->id, number, known->name, known->since};
  }
  QSqlQuery query(database());
  query.prepare(
      QStringLiteral("SELECT id, name, registered_at FROM learners WHERE number = :number"
                     " ORDER BY id DESC LIMIT 1"));
  query.bindValue(QStringLiteral(":number"), number);
  if (!query.exec() || !query.next()) {
    if (onServer() && lostConnection(query.lastError())) {
      goOffline(query.lastError());
      return latestRegistration(number);
    }
    return std::nullopt;
  }
  const Registration latest{query.value(0).toInt(), number, query.value(1).toString(),
                            FromMillis(query.value(2).toLongLong())};
  query.finish();
  rememberLearner(latest);
  return latest;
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

bool ProgressStore::insertAnswer(int registration, const TicketAnswerEvent& answer) {
  QSqlDatabase db = database();
  QSqlQuery insert(db);
  insert.prepare(
      QStringLiteral("INSERT INTO answers (learner, question, answer, correct, mode, answered_at)"
                     " VALUES (:learner, :question, :answer, :correct, :mode, :at)"));
  insert.bindValue(QStringLiteral(":learner"), registration);
  insert.bindValue(QStringLiteral(":question"), Text(answer.questionId));
  insert.bindValue(QStringLiteral(":answer"), answer.answer);
  insert.bindValue(QStringLiteral(":correct"), answer.right ? 1 : 0);
  insert.bindValue(QStringLiteral(":mode"), Text(answer.mode));
  insert.bindValue(QStringLiteral(":at"), Millis(answer.time));
  if (!insert.exec()) return fail(insert.lastError());

  // The summary row: counts, and the run of right answers at its end.
  QSqlQuery summary(db);
  summary.prepare(QStringLiteral(
      "INSERT INTO question_progress"
      " (learner, question, answered, answered_right, right_streak, last_right, last_at)"
      " VALUES (:learner, :question, 1, :right, :right, :right, :at)"
      " ON CONFLICT (learner, question) DO UPDATE SET"
      " answered = question_progress.answered + 1,"
      " answered_right = question_progress.answered_right + excluded.answered_right,"
      " right_streak = CASE WHEN excluded.last_right = 1"
      "   THEN question_progress.right_streak + 1 ELSE 0 END,"
      " last_right = excluded.last_right, last_at = excluded.last_at"));
  summary.bindValue(QStringLiteral(":learner"), registration);
  summary.bindValue(QStringLiteral(":question"), Text(answer.questionId));
  summary.bindValue(QStringLiteral(":right"), answer.right ? 1 : 0);
  summary.bindValue(QStringLiteral(":at"), Millis(answer.time));
  if (!summary.exec()) return fail(summary.lastError());
  return true;
}

bool ProgressStore::recordAnswer(int registration, const TicketAnswerEvent& answer) {
  return recordAnswers(registration, {answer});
}

bool ProgressStore::recordAnswers(int registration, const std::vector<TicketAnswerEvent>& answers) {
  if (!canWrite()) return false;
  if (onServer()) return writeAnswersToServer(registration, answers, NewReceipts(answers.size()));
  return writeAnswers(registration, answers, {});
}

bool ProgressStore::recordAnswersWithReceipts(int registration,
                                              const std::vector<TicketAnswerEvent>& answers,
                                              const QStringList& receipts) {
  if (!canWrite()) return false;
  if (onServer()) return writeAnswersToServer(registration, answers, receipts);
  return writeAnswers(registration, answers, {});
}

bool ProgressStore::writeAnswers(int registration, const std::vector<TicketAnswerEvent>& answers,
                                 const QStringList& receipts) {
  QSqlDatabase db = database();
  if (!db.transaction()) return fail(db.lastError());
  for (size_t i = 0; i < answers.size(); ++i) {
    std::optional<bool> fresh = true;
    if (i < static_cast<size_t>(receipts.size()))
      fresh = takeReceipt(receipts.at(static_cast<qsizetype>(i)));
    if (!fresh || (*fresh && !insertAnswer(registration, answers[i]))) {
      db.rollback();
      return false;
    }
  }
  if (!db.commit()) {
    const QSqlError error = db.lastError();
    db.rollback();
    return fail(error);
  }
  return true;
}

std::optional<bool> ProgressStore::takeReceipt(const QString& receipt) {
  QSqlQuery query(database());
  query.prepare(QStringLiteral(
      "INSERT INTO answer_receipts (receipt) VALUES (?) ON CONFLICT (receipt) DO NOTHING"));
  query.addBindValue(receipt);
  if (!query.exec()) {
    fail(query.lastError());
    return std::nullopt;
  }
  return query.numRowsAffected() == 1;
}

bool ProgressStore::insertSet(int registration, const TicketSetEvent& set) {
  QSqlQuery query(database());
  query.prepare(QStringLiteral(
      "INSERT INTO finished_sets"
      " (learner, mode, ticket, started_at, ended_at, verdict, reason, mistakes, added)"
      " VALUES (:learner, :mode, :ticket, :start, :end, :verdict, :reason, :mistakes, :added)"));
  query.bindValue(QStringLiteral(":learner"), registration);
  query.bindValue(QStringLiteral(":mode"), Text(set.mode));
  query.bindValue(QStringLiteral(":ticket"), set.ticket);
  query.bindValue(QStringLiteral(":start"), Millis(set.start));
  query.bindValue(QStringLiteral(":end"), Millis(set.end));
  query.bindValue(QStringLiteral(":verdict"), Text(set.verdict));
  query.bindValue(QStringLiteral(":reason"), Text(set.reason));
  query.bindValue(QStringLiteral(":mistakes"), set.mistakes);
  query.bindValue(QStringLiteral(":added"), set.added);
  if (!query.exec()) return fail(query.lastError());
  return true;
}

bool ProgressStore::recordSet(int registration, const TicketSetEvent& set) {
  if (!canWrite()) return false;
  if (onServer()) return writeSetToServer(registration, set, NewReceipts(1).constFirst());
  // A single statement is a transaction of its own.
  return insertSet(registration, set);
}

}  // namespace progress
