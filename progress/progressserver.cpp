// The progress store on the classroom server: connecting (and again after
// a loss), the server's schema, and the outbox that keeps what the server
// could not take.

#include "classroom/outbox.h"
#include "classroom/serverconnection.h"
#include "classroom/stallguard.h"
#include "progress/progressstore.h"
#include "progress/storedialect.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace progress {

namespace {

// Held while one PC creates or upgrades the server's schema.
constexpr qint64 kSchemaLockKey = 0x5A4F5253;
// Entries sent per outbox read.
constexpr int kSendBatch = 200;

const QString kAnswerKind = QStringLiteral("answer");
const QString kSetKind = QStringLiteral("set");

qint64 MonotonicMs() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed() + 1;  // never 0: 0 means "never tried"
}

qint64 Millis(const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() : 0; }

QDateTime FromMillis(const QJsonValue& value) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(value.toDouble()));
}

QJsonObject AnswerPayload(const TicketAnswerEvent& answer) {
  return {{"question", answer.questionId},
          {"answer", answer.answer},
          {"right", answer.right},
          {"mode", answer.mode},
          {"at", static_cast<double>(Millis(answer.time))}};
}

TicketAnswerEvent AnswerOf(const QJsonObject& payload) {
  return {payload.value("question").toString(), payload.value("answer").toInt(),
          payload.value("right").toBool(), payload.value("mode").toString(),
          FromMillis(payload.value("at"))};
}

QJsonObject SetPayload(const TicketSetEvent& set) {
  return {{"mode", set.mode},
          {"ticket", set.ticket},
          {"start", static_cast<double>(Millis(set.start))},
          {"end", static_cast<double>(Millis(set.end))},
          {"verdict", set.verdict},
          {"reason", set.reason},
          {"mistakes", set.mistakes},
          {"added", set.added}};
}

TicketSetEvent SetOf(const QJsonObject& payload) {
  return {payload.value("mode").toString(),    payload.value("ticket").toInt(),
          FromMillis(payload.value("start")),  FromMillis(payload.value("end")),
          payload.value("verdict").toString(), payload.value("reason").toString(),
          payload.value("mistakes").toInt(),   payload.value("added").toInt()};
}

}  // namespace

classroom::Outbox& ProgressStore::outbox() {
  if (!outbox_) {
    const QString path =
        location_.outboxPath.isEmpty() ? classroom::DefaultOutboxPath() : location_.outboxPath;
    outbox_ = std::make_unique<classroom::Outbox>(path, location_.server.describe());
  }
  return *outbox_;
}

bool ProgressStore::lostConnection(const QSqlError& error) const {
  return onServer() && classroom::ConnectionLost(database(), error);
}

void ProgressStore::goOffline(const QSqlError& error) {
  offline_ = true;
  connected_ = false;
  offlineReason_ = classroom::ServerFaultReason(error);
  lastAttemptMs_ = MonotonicMs();
  database().close();
}

void ProgressStore::openServer() {
  path_ = location_.server.describe();
  // While the server is away the answers wait in the outbox: the store
  // counts as writable as long as the outbox can be written.
  access_ = StoreAccess::ReadWrite;
  if (connectServer()) sendPending();
}

bool ProgressStore::connectServer() {
  if (connected_) return true;
  if (lastAttemptMs_ && MonotonicMs() - lastAttemptMs_ < location_.retryIntervalMs) return false;
  lastAttemptMs_ = MonotonicMs();
  QSqlError error;
  if (!classroom::OpenServerConnection(location_.server, connectionName_, &error)) {
    goOffline(error);
    return false;
  }
  connected_ = true;
  if (!serverSchemaReady()) {
    connected_ = false;
    return false;
  }
  offline_ = false;
  offlineReason_.clear();
  return true;
}

bool ProgressStore::serverSchemaReady() {
  QSqlQuery query(database());
  const auto failed = [&] {
    fail(query.lastError());
    return false;
  };
  // Many PCs may start at once on an empty server: one creates the schema.
  query.prepare(QStringLiteral("SELECT pg_advisory_lock(?)"));
  query.addBindValue(kSchemaLockKey);
  if (!query.exec()) return failed();
  const auto unlock = [&] {
    QSqlQuery release(database());
    release.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
    release.addBindValue(kSchemaLockKey);
    release.exec();
  };
  for (const char* statement : kServerTables)
    if (!query.exec(QString::fromLatin1(statement))) {
      failed();
      unlock();
      return false;
    }
  if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version")) ||
      !query.next()) {
    failed();
    unlock();
    return false;
  }
  fileVersion_ = query.value(0).toInt();
  query.finish();
  bool ready = true;
  if (fileVersion_ > kSchemaVersion) {
    failWith(StoreAccess::ReadOnly,
             QStringLiteral("сервер класса записан более новой версией программы (версия %1, "
                            "эта программа знает версию %2)")
                 .arg(fileVersion_)
                 .arg(kSchemaVersion));
    ready = false;
  } else if (fileVersion_ < kSchemaVersion) {
    ready = createSchema();
  }
  unlock();
  return ready && connected_;
}

qint64 ProgressStore::pendingCount() { return onServer() ? outbox().count() : 0; }

bool ProgressStore::sendPending() {
  if (!onServer() || !canWrite()) return true;
  if (!connectServer()) return false;
  while (outboxMayHoldEntries_) {
    const std::vector<classroom::OutboxEntry> entries = outbox().pending(std::nullopt, kSendBatch);
    if (entries.empty()) {
      outboxMayHoldEntries_ = false;
      break;
    }
    for (const classroom::OutboxEntry& entry : entries) {
      if (!sendEntry(entry)) return false;
      // Sent but still listed, it would be sent again: its receipt keeps it
      // from being counted twice.
      outbox().remove(entry.sequence);
    }
  }
  return true;
}

bool ProgressStore::sendEntry(const classroom::OutboxEntry& entry) {
  classroom::StallGuard guard(database(), std::chrono::milliseconds(location_.stallLimitMs));
  if (entry.kind == kSetKind) {
    QSqlDatabase db = database();
    if (!db.transaction()) return fail(db.lastError());
    const std::optional<bool> fresh = takeReceipt(entry.receipt);
    if (!fresh || (*fresh && !insertSet(entry.learner, SetOf(entry.payload)))) {
      db.rollback();
      return false;
    }
    if (!db.commit()) return fail(db.lastError());
    return true;
  }
  return writeAnswers(entry.learner, {AnswerOf(entry.payload)}, {entry.receipt});
}

bool ProgressStore::writeAnswersToServer(int registration,
                                         const std::vector<TicketAnswerEvent>& answers,
                                         const QStringList& receipts) {
  // What waits in the outbox goes first, so the server gets everything in
  // the order it was answered.
  if (sendPending()) {
    classroom::StallGuard guard(database(), std::chrono::milliseconds(location_.stallLimitMs));
    if (writeAnswers(registration, answers, receipts)) return true;
  }
  if (!offline_) return false;  // the server refused: fault() says why
  return keepInOutbox(registration, answers, receipts);
}

bool ProgressStore::writeSetToServer(int registration, const TicketSetEvent& set,
                                     const QString& receipt) {
  const classroom::OutboxEntry entry{0, registration, kSetKind, SetPayload(set), receipt};
  if (sendPending() && sendEntry(entry)) return true;
  if (!offline_) return false;
  return keepSetInOutbox(registration, set, receipt);
}

bool ProgressStore::keepInOutbox(int registration, const std::vector<TicketAnswerEvent>& answers,
                                 const QStringList& receipts) {
  outboxMayHoldEntries_ = true;
  for (size_t i = 0; i < answers.size(); ++i) {
    if (!outbox().add(registration, kAnswerKind, AnswerPayload(answers[i]),
                      receipts.at(static_cast<qsizetype>(i)))) {
      failWith(StoreAccess::ReadOnly,
               QStringLiteral("нет связи с сервером класса, и файл %1 не записывается: %2")
                   .arg(outbox().path(), outbox().fault()));
      return false;
    }
  }
  return true;
}

bool ProgressStore::keepSetInOutbox(int registration, const TicketSetEvent& set,
                                    const QString& receipt) {
  outboxMayHoldEntries_ = true;
  if (outbox().add(registration, kSetKind, SetPayload(set), receipt)) return true;
  failWith(StoreAccess::ReadOnly,
           QStringLiteral("нет связи с сервером класса, и файл %1 не записывается: %2")
               .arg(outbox().path(), outbox().fault()));
  return false;
}

void ProgressStore::rememberLearner(const Registration& registration) {
  if (onServer())
    outbox().rememberLearner(registration.number,
                             {registration.id, registration.name, registration.since});
}

QSqlDatabase ProgressStore::statisticsDatabase(int registration) {
  if (!onServer()) return database();
  const std::vector<classroom::OutboxEntry> waiting = outbox().pending(registration);
  if (waiting.empty()) return database();
  // A copy of the learner's rows with the waiting entries written over them
  // by the same code that writes them on the server.
  StoreLocation memory;
  memory.path = QStringLiteral(":memory:");
  memory.networkShare = false;
  snapshot_ = std::make_unique<ProgressStore>(memory);
  snapshot_->open();
  QSqlQuery copyLearner(snapshot_->database());
  copyLearner.prepare(QStringLiteral(
      "INSERT INTO learners (id, number, name, registered_at) VALUES (?, 0, '', 0)"));
  copyLearner.addBindValue(registration);
  copyLearner.exec();
  if (connectServer()) {
    const struct {
      const char* select;
      const char* insert;
      int columns;
    } tables[] = {
        {"SELECT learner, question, answered, answered_right, right_streak, last_right, last_at"
         " FROM question_progress WHERE learner = ?",
         "INSERT INTO question_progress VALUES (?, ?, ?, ?, ?, ?, ?)", 7},
        {"SELECT id, learner, mode, ticket, started_at, ended_at, verdict, reason, mistakes, added"
         " FROM finished_sets WHERE learner = ?",
         "INSERT INTO finished_sets VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", 10},
    };
    for (const auto& table : tables) {
      QSqlQuery rows(database());
      rows.setForwardOnly(true);
      rows.prepare(QString::fromLatin1(table.select));
      rows.addBindValue(registration);
      if (!rows.exec()) break;
      QSqlQuery insert(snapshot_->database());
      insert.prepare(QString::fromLatin1(table.insert));
      while (rows.next()) {
        for (int column = 0; column < table.columns; ++column)
          insert.bindValue(column, rows.value(column));
        insert.exec();
      }
    }
  }
  for (const classroom::OutboxEntry& entry : waiting) {
    if (entry.kind == kSetKind)
      snapshot_->recordSet(registration, SetOf(entry.payload));
    else
      snapshot_->recordAnswer(registration, AnswerOf(entry.payload));
  }
  return snapshot_->database();
}

}  // namespace progress
