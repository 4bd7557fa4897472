// The progress store on the classroom server: connecting (and again after
// a loss), the server's schema, and the outbox that keeps what the server
// could not take.

#include "classroom/outbox.h"
#include "classroom/serverconnection.h"
#include "classroom/stallguard.h"
#include "progress/progressstore.h"
#include "progress/progresswriter.h"
#include "progress/storedialect.h"
#include "progress/storestatements.h"
#include "tickets/studycodes.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace progress {

namespace {

// Held while one PC creates or upgrades the server's schema.
constexpr qint64 kSchemaLockKey = 0x5A4F5253;
// Writes sent per outbox read.
constexpr int kSendBatch = 200;

const QString kWriteKind = QStringLiteral("write");

qint64 MonotonicMs() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed() + 1;  // never 0: 0 means "never tried"
}

double Millis(const QDateTime& time) {
  return static_cast<double>(time.isValid() ? time.toMSecsSinceEpoch() : 0);
}

QDateTime FromMillis(const QJsonValue& value) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(value.toDouble()));
}

tickets::StudyMode ModeOf(const QJsonValue& value) {
  return static_cast<tickets::StudyMode>(value.toInt());
}

// A queued write as the outbox keeps it: the store's codes, times in
// milliseconds.
QJsonObject Payload(const QueuedWrite& write) {
  QJsonArray answers;
  for (const TicketAnswerEvent& answer : write.answers)
    answers.append(QJsonObject{{"question", answer.questionId},
                               {"answer", answer.answer},
                               {"right", answer.right},
                               {"mode", tickets::Code(answer.mode)},
                               {"at", Millis(answer.time)}});
  QJsonObject payload{{"answers", answers}};
  if (write.set)
    payload.insert("set", QJsonObject{{"mode", tickets::Code(write.set->mode)},
                                      {"ticket", write.set->ticket},
                                      {"start", Millis(write.set->start)},
                                      {"end", Millis(write.set->end)},
                                      {"passed", write.set->passed},
                                      {"reason", tickets::Code(write.set->reason)},
                                      {"mistakes", write.set->mistakes},
                                      {"added", write.set->added}});
  return payload;
}

QueuedWrite WriteOf(int registration, const QJsonObject& payload) {
  QueuedWrite write{registration, {}, std::nullopt, 0, {}};
  for (const QJsonValue& value : payload.value("answers").toArray()) {
    const QJsonObject answer = value.toObject();
    write.answers.push_back({answer.value("question").toString(), answer.value("answer").toInt(),
                             answer.value("right").toBool(), ModeOf(answer.value("mode")),
                             FromMillis(answer.value("at"))});
  }
  if (payload.contains("set")) {
    const QJsonObject set = payload.value("set").toObject();
    write.set = TicketSetEvent{
        ModeOf(set.value("mode")),      set.value("ticket").toInt(),
        FromMillis(set.value("start")), FromMillis(set.value("end")),
        set.value("passed").toBool(),   tickets::ExamReasonFromCode(set.value("reason").toInt()),
        set.value("mistakes").toInt(),  set.value("added").toInt()};
  }
  return write;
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
  serverStatements_.reset();
  database().close();
}

void ProgressStore::openServer() {
  path_ = location_.server.describe();
  // While the server is away the writes wait in the outbox: the store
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
  serverStatements_ = std::make_unique<StoreStatements>(database());
  if (const QSqlError prepared = serverStatements_->prepare(); prepared.isValid()) {
    fail(prepared);
    return false;
  }
  offline_ = false;
  offlineReason_.clear();
  return true;
}

bool ProgressStore::serverSchemaReady() {
  QSqlQuery query(database());
  // Many PCs may start at once on an empty server: one creates the schema.
  query.prepare(QStringLiteral("SELECT pg_advisory_lock(?)"));
  query.addBindValue(kSchemaLockKey);
  if (!query.exec()) return fail(query.lastError());
  const auto unlocked = [this](bool ready) {
    QSqlQuery release(database());
    release.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
    release.addBindValue(kSchemaLockKey);
    release.exec();
    return ready && connected_;
  };
  for (const char* statement : kServerTables)
    if (!query.exec(QString::fromLatin1(statement))) return unlocked(fail(query.lastError()));
  QSqlError error;
  const std::optional<int> version = ReadSchemaVersion(database(), &error);
  if (!version) return unlocked(fail(error));
  fileVersion_ = *version;
  if (fileVersion_ > kSchemaVersion) {
    failWith(StoreAccess::ReadOnly,
             QStringLiteral("сервер класса записан более новой версией программы (версия %1, "
                            "эта программа знает версию %2)")
                 .arg(fileVersion_)
                 .arg(kSchemaVersion));
    return unlocked(false);
  }
  if (fileVersion_ < kSchemaVersion) {
    QSqlDatabase db = database();
    if (!UpgradeSchema(db, fileVersion_, &error)) return unlocked(fail(error));
    fileVersion_ = kSchemaVersion;
  }
  return unlocked(true);
}

qint64 ProgressStore::pendingCount() { return onServer() ? outbox().count() : 0; }

bool ProgressStore::sendPending() {
  if (!onServer() || !canWrite()) return true;
  if (!connectServer()) return false;
  while (outboxMayHoldWrites_) {
    const std::vector<classroom::OutboxEntry> entries = outbox().pending(std::nullopt, kSendBatch);
    if (entries.empty()) {
      outboxMayHoldWrites_ = false;
      break;
    }
    for (const classroom::OutboxEntry& entry : entries) {
      if (!sendToServer(WriteOf(entry.learner, entry.payload), entry.receipt)) return false;
      // Sent but still listed, it would be sent again: its receipt keeps it
      // from being counted twice.
      outbox().remove(entry.sequence);
    }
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

bool ProgressStore::sendToServer(const QueuedWrite& write, const QString& receipt) {
  QSqlDatabase db = database();
  const classroom::StallGuard guard(db, std::chrono::milliseconds(location_.stallLimitMs));
  if (!db.transaction()) return fail(db.lastError());
  const std::optional<bool> fresh = takeReceipt(receipt);
  QSqlError error;
  if (!fresh || (*fresh && !serverStatements_->insert(write, &error))) {
    db.rollback();
    return error.isValid() ? fail(error) : false;
  }
  if (!db.commit()) {
    const QSqlError commitError = db.lastError();
    db.rollback();
    return fail(commitError);
  }
  return true;
}

bool ProgressStore::writeToServer(QueuedWrite write) {
  const QString receipt = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // What waits in the outbox goes first, so the server gets everything in
  // the order it was done.
  if (sendPending() && sendToServer(write, receipt)) {
    ++serverWrites_;
    return true;
  }
  if (!offline_) return false;  // the server refused: fault() says why
  // The outbox keeps answers and sets; a write of the learning aids' own
  // tables is not kept, and not reported as saved.
  if (write.tables) return false;
  if (!keepInOutbox(write, receipt)) return false;
  ++serverWrites_;
  return true;
}

bool ProgressStore::keepInOutbox(const QueuedWrite& write, const QString& receipt) {
  outboxMayHoldWrites_ = true;
  if (outbox().add(write.registration, kWriteKind, Payload(write), receipt)) return true;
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

PendingWrites ProgressStore::outboxWrites() {
  PendingWrites pending;
  if (!outboxMayHoldWrites_) return pending;
  for (const classroom::OutboxEntry& entry : outbox().pending()) {
    const QueuedWrite write = WriteOf(entry.learner, entry.payload);
    for (const TicketAnswerEvent& answer : write.answers)
      pending.answers.push_back({write.registration, answer});
    if (write.set) pending.sets.push_back({write.registration, *write.set});
  }
  return pending;
}

}  // namespace progress
