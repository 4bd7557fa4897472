// The progress store on the classroom server, as the store's own thread
// sees it: a connection for the reads and the registrations, and the
// server writer (serverwriter.h) that takes the writes and keeps the
// outbox. Reads show the server's rows plus what has not reached it yet.

#include "classroom/serverconnection.h"
#include "classroom/stallguard.h"
#include "platform/contenterror.h"
#include "progress/progressstore.h"
#include "progress/readcopy.h"
#include "progress/schemaupgrade.h"
#include "progress/serverwriter.h"
#include "progress/storebackend.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace progress {

std::chrono::milliseconds ProgressStore::readLimit() const {
  return std::chrono::milliseconds(location_.readLimitMs);
}

void ProgressStore::openServer() {
  path_ = location_.server.describe();
  // While the server is away the writes wait in the outbox: the store
  // counts as writable as long as the outbox can be written.
  access_ = StoreAccess::ReadWrite;
  startServerWriter();
  // The writer connects; the window gives it a moment, no more, so that a
  // learner logging in at once finds the server's registrations.
  serverWriter_->awaitFirstTry(std::chrono::milliseconds(location_.firstContactMs));
  if (const QString failure = serverWriter_->failure(); !failure.isEmpty())
    failWith(StoreAccess::ReadOnly, failure);
  connectServer();
}

void ProgressStore::startServerWriter() {
  ServerWriter::Options options{
      location_.server,
      location_.outboxPath.isEmpty() ? classroom::DefaultOutboxPath() : location_.outboxPath,
      location_.retryIntervalMs, location_.stallLimitMs, QString()};
  ServerWriter::Handlers handlers{[this] {
                                    if (serverChanged_) serverChanged_();
                                  },
                                  [this](const QString& reason) {
                                    if (canWrite()) failWith(StoreAccess::ReadOnly, reason);
                                    if (writeFailed_) writeFailed_();
                                  },
                                  [this](int provisional, int id) {
                                    if (copy_) copy_->refresh({id});
                                    if (registrationResolved_)
                                      registrationResolved_(provisional, id);
                                  },
                                  [this] {
                                    if (copy_) copy_->refreshAgain();
                                  }};
  const QString outbox = options.outboxPath;
  serverWriter_ = std::make_unique<ServerWriter>(std::move(options), std::move(handlers));
  // The copy beside the outbox; it overlays what the outbox still holds.
  std::vector<ReadCopy::Tracked> waiting;
  for (const ServerWritePtr& write : serverWriter_->pending())
    waiting.push_back({write->receipt, QueuedWritePtr(write, &write->write)});
  const QFileInfo outboxFile(outbox);
  copy_ = std::make_unique<ReadCopy>(
      location_.server,
      outboxFile.dir().filePath(outboxFile.completeBaseName() + QStringLiteral("-copy.sqlite")),
      location_.stallLimitMs, std::move(waiting),
      [writer = serverWriter_.get()](const auto& whileHeld, const auto& stop) {
        return writer->holdSends(whileHeld, stop);
      });
  if (copy_->path().isEmpty()) copy_.reset();
  backend_ = std::make_unique<ServerBackend>(*serverWriter_, copy_.get(), [this] {
    if (canWrite()) failWith(StoreAccess::ReadOnly, serverWriter_->failure());
  });
}

bool ProgressStore::connectServer() {
  if (connected_) return true;
  if (!serverWriter_) return false;
  // This connection is opened only just after the writer reached the
  // server: one the writer cannot reach would keep the window waiting for
  // it. Until then the writer is asked to try.
  const quint64 reached = serverWriter_->reached();
  if (reached == seenReached_) {
    serverWriter_->probe();
    return false;
  }
  seenReached_ = reached;
  QSqlError error;
  if (!classroom::OpenServerConnection(location_.server, connectionName_, &error)) {
    dropServerConnection(error);
    return false;
  }
  QSqlDatabase db = database();
  const std::optional<int> version = [&] {
    const classroom::StallGuard guard(db, readLimit());
    return ReadSchemaVersion(db, &error);
  }();
  if (!version) {
    fail(error);
    return false;
  }
  fileVersion_ = std::max(*version, kSchemaVersion);
  if (*version > kSchemaVersion) failWith(StoreAccess::ReadOnly, NewerServerReason(*version));
  connected_ = true;
  offlineReason_.clear();
  return true;
}

void ProgressStore::dropServerConnection(const QSqlError& error) {
  connected_ = false;
  offlineReason_ = classroom::ServerFaultReason(error);
  database().close();
  // The writer finds out whether the server is away or this read was
  // unlucky; this connection waits for its word.
  if (serverWriter_) serverWriter_->probe();
}

bool ProgressStore::lostConnection(const QSqlError& error) const {
  return onServer() && classroom::ConnectionLost(database(), error);
}

bool ProgressStore::offline() const {
  return serverWriter_ ? serverWriter_->waiting() : onServer() && !connected_;
}

QString ProgressStore::offlineReason() const {
  return serverWriter_ ? serverWriter_->offlineReason() : offlineReason_;
}

qint64 ProgressStore::pendingCount() const {
  return (serverWriter_ ? serverWriter_->pendingCount() : 0) + (heldAnswer_ ? 1 : 0);
}

bool ProgressStore::sendPending() {
  releaseHeld();
  return serverWriter_ ? serverWriter_->sendPending() : true;
}

void ProgressStore::rememberLearner(const Registration& registration) {
  // The copy has the learner at once, so that his rows read with his name
  // before its next refresh.
  if (QSqlDatabase copy = copyDatabase(); copy.isOpen() && registration.id > 0) {
    QSqlQuery query(copy);
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO learners (id, number, name, registered_at) VALUES (?, ?, ?, ?)"));
    query.addBindValue(registration.id);
    query.addBindValue(registration.number);
    query.addBindValue(registration.name);
    query.addBindValue(registration.since.isValid() ? registration.since.toMSecsSinceEpoch() : 0);
    query.exec();
  }
  if (serverWriter_)
    serverWriter_->rememberLearner(registration.number,
                                   {registration.id, registration.name, registration.since});
}

int ProgressStore::registerLater(int number, const QString& name, const QDateTime& when,
                                 bool registration) {
  const int provisional = serverWriter_->logInLater(number, name, when, registration);
  provisional_[number] = Registration{provisional, number, name, when};
  return provisional;
}

int ProgressStore::serverRegistration(int registration) const {
  if (registration >= 0 || !serverWriter_) return registration;
  return serverWriter_->resolved(registration).value_or(registration);
}

std::optional<Registration> ProgressStore::knownLearner(int number) const {
  if (!serverWriter_) return std::nullopt;
  const auto known = serverWriter_->knownLearner(number);
  if (!known) return std::nullopt;
  return Registration{known->id, number, known->name, known->since};
}

QSqlDatabase ProgressStore::emptyDatabase() const {
  const QString name = connectionName_ + QStringLiteral("-empty");
  if (QSqlDatabase::contains(name)) return QSqlDatabase::database(name, false);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(QStringLiteral(":memory:"));
  QSqlError error;
  if (db.open()) UpgradeSchema(db, 0, &error);
  return db;
}

QSqlDatabase ProgressStore::copyDatabase() const {
  if (!copy_) return {};
  const QString name = connectionName_ + QStringLiteral("-copy");
  if (QSqlDatabase::contains(name)) return QSqlDatabase::database(name, false);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(copy_->path());
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
  db.open();
  return db;
}

quint64 ProgressStore::refreshCopy(int registration) {
  if (!copy_) return 0;
  if (registration == 0) return copy_->refresh({}, true);
  return copy_->refresh({serverRegistration(registration)});
}

bool ProgressStore::current() const { return !copy_ || copy_->current(); }

void ProgressStore::readServer(const Reader& reader) {
  // The copy: the server's rows as last refreshed, what has not reached
  // them overlaid.
  if (QSqlDatabase copy = copyDatabase(); copy.isOpen()) {
    readSnapshot(copy, reader);
    return;
  }
  if (connectServer()) {
    QSqlDatabase db = database();
    // A read waits a moment for a server gone silent, then shows what
    // this PC holds.
    const classroom::StallGuard guard(db, readLimit());
    try {
      readSnapshot(db, reader);
      return;
    } catch (const platform::ContentError&) {
      if (!classroom::ConnectionBroken(db)) throw;
    }
    dropServerConnection(db.lastError());
  }
  // Without the server: what this PC has not sent, over an empty schema.
  reader(emptyDatabase(), allWaiting());
}

bool ProgressStore::readServerTables(const std::function<void(const QSqlDatabase&)>& reader) {
  // A learner whose registration the server has not given yet has no rows
  // there to read: the tables are not current for him.
  if (serverWriter_ && serverWriter_->logInWaiting()) {
    reader(emptyDatabase());
    return false;
  }
  if (copy_) {
    // The copy once it is current; before, or while writes wait for the
    // server, its rows may be behind the server's: the tables then read
    // empty, so that no run or star list overwrites the server's with an
    // older one.
    QSqlDatabase copy = copyDatabase();
    if (!copy_->current() || !serverWriter_ || serverWriter_->waiting() || !copy.isOpen()) {
      reader(emptyDatabase());
      return false;
    }
    struct End {
      QSqlDatabase& db;
      bool open;
      ~End() {
        if (open) db.rollback();
      }
    } const end{copy, copy.transaction()};
    reader(copy);
    return true;
  }
  if (serverWriter_) serverWriter_->flushWithin(readLimit());
  if (connectServer()) {
    QSqlDatabase db = database();
    try {
      const classroom::StallGuard guard(db, readLimit());
      reader(db);
      return true;
    } catch (const platform::ContentError&) {
      if (!classroom::ConnectionBroken(db)) throw;
    }
    dropServerConnection(db.lastError());
  }
  reader(emptyDatabase());
  return false;
}

}  // namespace progress
