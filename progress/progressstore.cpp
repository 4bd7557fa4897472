#include "progress/progressstore.h"

#include "classroom/networkshare.h"
#include "classroom/serverconnection.h"
#include "classroom/stallguard.h"
#include "classroom/storewrites.h"
#include "platform/connectionname.h"
#include "platform/filemodes.h"
#include "progress/progresswriter.h"
#include "progress/readcopy.h"
#include "progress/serverwriter.h"
#include "progress/storebackend.h"
#include "progress/storestatements.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

namespace progress {

namespace {

// How long a write waits for another program's transaction to end before
// the file counts as locked.
constexpr int kBusyTimeoutMs = 1000;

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

StoreLocation FileLocation(QString path) {
  StoreLocation location;
  location.path = std::move(path);
  return location;
}

QString NetworkShareNotice(const QString& path) {
  return QStringLiteral(
             "Файл %1 лежит на сетевом диске, где быстрый журнал базы данных не работает: "
             "результаты записываются с обычным журналом. Надежный способ работать с одной "
             "папкой на нескольких компьютерах - сервер класса (раздел [Classroom] файла "
             "Base\\settings.ini).")
      .arg(QDir::toNativeSeparators(path));
}

bool HoldsTables(const QSqlDatabase& db) {
  QSqlQuery query(db);
  return !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next() ||
         query.value(0).toInt() > 0;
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
      connectionName_(platform::UniqueConnectionName(QStringLiteral("progress"))),
      turnContext_(std::make_unique<QObject>()) {}

ProgressStore::~ProgressStore() {
  releaseHeld();
  backend_.reset();
  writer_.reset();        // writes what is still queued
  copy_.reset();          // holds the server writer's sends
  serverWriter_.reset();  // sends it, or keeps it in the outbox
  if (QSqlDatabase::contains(connectionName_)) closeConnection();
  for (const QString& other :
       {connectionName_ + QStringLiteral("-empty"), connectionName_ + QStringLiteral("-copy")}) {
    if (!QSqlDatabase::contains(other)) continue;
    QSqlDatabase::database(other, false).close();
    QSqlDatabase::removeDatabase(other);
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
  // A server that went away is no fault: the reads wait for it, the
  // writes wait in the outbox.
  if (lostConnection(error)) {
    dropServerConnection(error);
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

bool ProgressStore::openConnection(const QString& file, bool readOnly) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(file);
  QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
  if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
  db.setConnectOptions(options);
  const bool made = !QFileInfo::exists(file);
  if (!db.open()) return fail(db.lastError());
  // The log and the shared-memory file take the store's mode from SQLite.
  if (made) platform::SetNewFileMode(file);
  return true;
}

void ProgressStore::closeConnection() {
  QSqlDatabase::database(connectionName_, false).close();
  QSqlDatabase::removeDatabase(connectionName_);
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
  if (!openConnection(path_, markedReadOnly)) return;
  access_ = markedReadOnly ? StoreAccess::ReadOnly : StoreAccess::ReadWrite;

  QSqlError error;
  const std::optional<int> version = ReadSchemaVersion(database(), &error);
  if (!version) {
    access_ = StoreAccess::None;
    fail(error);
    return;
  }
  fileVersion_ = *version;
  // A file without our version that holds tables is another program's
  // database: never switched to WAL, never given our tables.
  if (fileVersion_ == 0 && HoldsTables(database())) {
    failWith(StoreAccess::None,
             QStringLiteral("не файл результатов (база данных другой программы)"));
    return;
  }
  if (markedReadOnly) {
    failWith(StoreAccess::ReadOnly, QStringLiteral("файл только для чтения"));
  } else if (fileVersion_ > kSchemaVersion) {
    failWith(StoreAccess::ReadOnly,
             QStringLiteral("файл записан более новой версией программы (версия %1, эта "
                            "программа знает версию %2)")
                 .arg(fileVersion_)
                 .arg(kSchemaVersion));
    return;
  } else if (prepareForWriting() && fileVersion_ < kSchemaVersion) {
    upgrade();
  }
  if (canRead() && !canWrite() && fileVersion_ > 0 && fileVersion_ < kSchemaVersion)
    readUpgradedCopy();
  if (canWrite()) startWriter();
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

bool ProgressStore::upgrade() {
  QSqlDatabase db = database();
  QSqlError error;
  // A new file has nothing to keep.
  if (fileVersion_ > 0 && !BackUpDatabase(db, BackupPath(path_, fileVersion_), &error))
    return fail(error);
  if (!UpgradeSchema(db, fileVersion_, &error)) return fail(error);
  fileVersion_ = kSchemaVersion;
  return true;
}

void ProgressStore::readUpgradedCopy() {
  const QString whyNotWritten = fault_;
  auto dir = std::make_unique<QTemporaryDir>();
  const QString copy = dir->filePath(QStringLiteral("progress.sqlite"));
  QSqlError error;
  bool readable = dir->isValid() && BackUpDatabase(database(), copy, &error);
  closeConnection();
  readable = readable && openConnection(copy, false);
  if (readable) {
    QSqlDatabase db = database();
    readable = UpgradeSchema(db, fileVersion_, &error);
  }
  if (!readable) {
    failWith(StoreAccess::None, whyNotWritten);
    return;
  }
  copyDir_ = std::move(dir);
  failWith(StoreAccess::ReadOnly, whyNotWritten);
}

std::optional<int> ProgressStore::addRegistration(int number, const QString& name,
                                                  const QDateTime& when) {
  releaseHeld();
  // The writer's transaction would hold the file's write lock.
  if (!onServer() && !flush()) return std::nullopt;
  if (onServer() && !canWrite()) return std::nullopt;
  // The number is handed out (under the server's lock): the server takes
  // its registration once it answers this PC's writer.
  if (onServer() && !connectServer()) {
    if (!serverWriter_ || !serverWriter_->online()) return std::nullopt;
    return registerLater(number, name, when, true);
  }
  const classroom::StallGuard guard(database(), readLimit());
  QSqlQuery query(database());
  query.prepare(classroom::StoreWriteSql(classroom::StoreWrite::Learner, database()));
  query.addBindValue(number);
  query.addBindValue(Text(name));
  query.addBindValue(Millis(when));
  if (!query.exec() || !query.next()) {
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
  // Away from the server, the registrations this PC has seen.
  if (onServer() && !connectServer()) return knownLearner(number);
  const classroom::StallGuard guard(database(), readLimit());
  QSqlQuery query(database());
  query.prepare(
      QStringLiteral("SELECT id, name, registered_at FROM learners WHERE number = :number"
                     " ORDER BY id DESC LIMIT 1"));
  query.bindValue(QStringLiteral(":number"), number);
  if (!query.exec() || !query.next()) {
    if (lostConnection(query.lastError())) {
      dropServerConnection(query.lastError());
      return knownLearner(number);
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
  if (latest && latest->name == name) {
    refreshCopy(latest->id);
    return latest;
  }
  if (onServer()) {
    const auto earlier = provisional_.find(number);
    if (earlier != provisional_.end() && earlier->second.name == name) {
      Registration again = earlier->second;
      again.id = serverRegistration(again.id);
      refreshCopy(again.id);
      return again;
    }
    // A learner this PC has not seen, while the server answers too slowly
    // to be asked now: he studies recorded, under a registration the
    // server gives later (the one of his number and name, or a new one).
    if (canWrite() && !connected_ && serverWriter_ && serverWriter_->online())
      return Registration{registerLater(number, name, when, false), number, name, when};
  }
  const std::optional<int> id = addRegistration(number, name, when);
  if (!id) return std::nullopt;
  refreshCopy(*id);
  return Registration{*id, number, name, when};
}

std::vector<Registration> ProgressStore::registrations() {
  std::vector<Registration> all;
  if (!canRead() || (onServer() && !connectServer())) return all;
  const classroom::StallGuard guard(database(), readLimit());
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
  backend_ = std::make_unique<SqliteBackend>(*writer_, [this] {
    if (canWrite()) fail(writer_->failure());
  });
}

bool ProgressStore::enqueue(int registration, std::vector<TicketAnswerEvent> answers,
                            std::optional<TicketSetEvent> set) {
  return enqueueWrite({registration, std::move(answers), std::move(set), 0, std::nullopt});
}

bool ProgressStore::enqueueWrite(QueuedWrite write) {
  // Behind the answer held for its place: the writes keep their order.
  releaseHeld();
  return send(std::move(write));
}

bool ProgressStore::releaseHeld() {
  if (!heldAnswer_) return true;
  QueuedWrite held = std::move(*heldAnswer_);
  heldAnswer_.reset();
  return send(std::move(held));
}

bool ProgressStore::send(QueuedWrite write) {
  write.registration = serverRegistration(write.registration);
  return canWrite() && backend_ && backend_->enqueue(std::move(write));
}

bool ProgressStore::recordAnswer(int registration, const TicketAnswerEvent& answer) {
  if (answer.mode != tickets::StudyMode::Marathon) return enqueue(registration, {answer}, {});
  if (!releaseHeld() || !canWrite()) return false;
  heldAnswer_ = std::make_unique<QueuedWrite>(
      QueuedWrite{registration, {answer}, std::nullopt, 0, std::nullopt});
  QTimer::singleShot(0, turnContext_.get(), [this] { releaseHeld(); });
  return true;
}

bool ProgressStore::recordAnswers(int registration, const std::vector<TicketAnswerEvent>& answers) {
  return enqueue(registration, answers, std::nullopt);
}

bool ProgressStore::recordSet(int registration, const TicketSetEvent& set) {
  return enqueue(registration, {}, set);
}

bool ProgressStore::flush() {
  releaseHeld();
  if (backend_) backend_->flush();
  return canWrite();
}

quint64 ProgressStore::committedWrites() const { return backend_ ? backend_->committed() : 0; }

namespace {

void Append(PendingWrites& pending, const QueuedWrite& write) {
  for (const TicketAnswerEvent& answer : write.answers)
    pending.answers.push_back({write.registration, answer});
  if (write.set) pending.sets.push_back({write.registration, *write.set});
}

// Ends a read's transaction, whatever the reader did; a connection that is
// gone has none left to roll back.
struct EndRead {
  QSqlDatabase& db;
  bool open;
  ~EndRead() {
    if (open && !classroom::ConnectionBroken(db)) db.rollback();
  }
};

}  // namespace

PendingWrites ProgressStore::allWaiting() const {
  PendingWrites pending;
  if (backend_)
    for (const QueuedWritePtr& write : backend_->waiting()) Append(pending, *write);
  if (heldAnswer_) Append(pending, *heldAnswer_);
  return pending;
}

void ProgressStore::readSnapshot(QSqlDatabase db, const Reader& reader) const {
  const std::vector<QueuedWritePtr> waiting =
      backend_ ? backend_->waiting() : std::vector<QueuedWritePtr>{};
  const bool inTransaction = backend_ ? backend_->beginSnapshot(db) : db.transaction();
  const std::vector<bool> held = backend_ ? backend_->snapshotHolds(db) : std::vector<bool>{};
  PendingWrites pending;
  for (size_t i = 0; i < waiting.size(); ++i)
    if (!held.at(i)) Append(pending, *waiting[i]);
  if (heldAnswer_) Append(pending, *heldAnswer_);
  const EndRead end{db, inTransaction};
  reader(db, pending);
}

void ProgressStore::read(const Reader& reader) const {
  if (onServer()) {
    const_cast<ProgressStore*>(this)->readServer(reader);
    return;
  }
  readSnapshot(database(), reader);
}

bool ProgressStore::readTables(const std::function<void(const QSqlDatabase&)>& reader) {
  releaseHeld();
  if (onServer()) return readServerTables(reader);
  // The aids' tables have no overlay of the queued writes: what the menu
  // counts and the lists show follows the answer just given.
  flush();
  QSqlDatabase db = database();
  const EndRead end{db, db.transaction()};
  reader(db);
  return true;
}

namespace {

QueuedWrite AidQueued(int registration, AidWrite aid) {
  return {registration, {}, std::nullopt, 0, std::move(aid)};
}

}  // namespace

bool ProgressStore::recordStar(int registration, const QString& question, bool starred,
                               const QDateTime& when) {
  AidWrite aid;
  aid.kind = AidWrite::Kind::Star;
  aid.question = question;
  aid.starred = starred;
  aid.atMillis = Millis(when);
  return enqueueWrite(AidQueued(registration, std::move(aid)));
}

bool ProgressStore::recordMarathon(int registration, const learning::MarathonState& run) {
  AidWrite aid;
  aid.kind = AidWrite::Kind::Marathon;
  aid.order = run.order;
  aid.position = run.position;
  aid.mistakes = run.mistakes;
  return enqueueWrite(AidQueued(registration, std::move(aid)));
}

bool ProgressStore::recordMarathonPlace(int registration, int position, int mistakes) {
  AidWrite aid;
  aid.kind = AidWrite::Kind::MarathonPlace;
  aid.position = position;
  aid.mistakes = mistakes;
  // With the answer that moved it on, in its transaction.
  if (heldAnswer_ && heldAnswer_->registration == registration) {
    heldAnswer_->aid = std::move(aid);
    return releaseHeld();
  }
  return enqueueWrite(AidQueued(registration, std::move(aid)));
}

bool ProgressStore::recordMemoryWeights(int registration, int weightsOf, const QString& weights,
                                        qint64 reviews, double logLoss, const QDateTime& when) {
  AidWrite aid;
  aid.kind = AidWrite::Kind::MemoryWeights;
  aid.weightsOf = weightsOf;
  aid.weights = weights;
  aid.reviews = reviews;
  aid.logLoss = logLoss;
  aid.atMillis = Millis(when);
  return enqueueWrite(AidQueued(registration, std::move(aid)));
}

}  // namespace progress
