#include "classroom/outbox.h"

#include "classroom/networkshare.h"
#include "platform/connectionname.h"
#include "platform/filemodes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace classroom {

namespace {

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS pending ("
    " sequence INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL,"
    " learner INTEGER NOT NULL, kind TEXT NOT NULL, payload TEXT NOT NULL,"
    " receipt TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS known_learners ("
    " server TEXT NOT NULL, number INTEGER NOT NULL, id INTEGER NOT NULL,"
    " name TEXT NOT NULL, registered_at BIGINT NOT NULL, PRIMARY KEY (server, number))",
    "CREATE TABLE IF NOT EXISTS provisional_learners ("
    " server TEXT NOT NULL, provisional INTEGER NOT NULL, id INTEGER NOT NULL,"
    " PRIMARY KEY (server, provisional))",
};

}  // namespace

QString DefaultOutboxPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/classroom-outbox.sqlite");
}

Outbox::Outbox(QString path, QString server)
    : path_(std::move(path)),
      server_(std::move(server)),
      connectionName_(platform::UniqueConnectionName(QStringLiteral("outbox"))) {}

Outbox::~Outbox() {
  if (QSqlDatabase::contains(connectionName_)) {
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
  }
}

bool Outbox::ensureOpen() {
  if (opened_) return true;
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
    fault_ = QStringLiteral("папка %1 не создается").arg(QFileInfo(path_).absolutePath());
    return false;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(path_);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  QSqlQuery query(db);
  const bool made = !QFileInfo::exists(path_);
  const bool opened = db.open();
  if (opened && made) platform::SetNewFileMode(path_);
  // Every write is kept here before it is sent, so each costs a sync: WAL
  // syncs its log alone. A home folder on the network gets a rollback
  // journal, as WAL needs memory shared between the programs using it.
  const bool network = IsOnNetworkFileSystem(QFileInfo(path_).absolutePath());
  bool ok = opened &&
            query.exec(network ? QStringLiteral("PRAGMA journal_mode=DELETE")
                               : QStringLiteral("PRAGMA journal_mode=WAL")) &&
            query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
  for (const char* statement : kSchema) ok = ok && query.exec(QString::fromLatin1(statement));
  if (!ok) {
    fault_ = (query.lastError().isValid() ? query.lastError() : db.lastError()).text();
    return false;
  }
  opened_ = true;
  fault_.clear();
  return true;
}

std::optional<qint64> Outbox::add(int learner, const QString& kind, const QJsonObject& payload,
                                  const QString& receipt) {
  if (!ensureOpen()) return std::nullopt;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.prepare(
      QStringLiteral("INSERT INTO pending (server, learner, kind, payload, receipt)"
                     " VALUES (?, ?, ?, ?, ?)"));
  query.addBindValue(server_);
  query.addBindValue(learner);
  query.addBindValue(kind);
  query.addBindValue(QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
  query.addBindValue(receipt);
  if (query.exec()) return query.lastInsertId().toLongLong();
  fault_ = query.lastError().text();
  return std::nullopt;
}

std::optional<std::vector<qint64>> Outbox::addAll(const std::vector<NewEntry>& entries,
                                                  const std::vector<qint64>& sent) {
  if (!ensureOpen()) return std::nullopt;
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (!db.transaction()) {
    fault_ = db.lastError().text();
    return std::nullopt;
  }
  std::vector<qint64> sequences;
  for (const NewEntry& entry : entries) {
    const std::optional<qint64> sequence =
        add(entry.learner, entry.kind, entry.payload, entry.receipt);
    if (!sequence) {
      db.rollback();
      return std::nullopt;
    }
    sequences.push_back(*sequence);
  }
  for (const qint64 sequence : sent)
    if (!remove(sequence)) {
      db.rollback();
      return std::nullopt;
    }
  if (db.commit()) return sequences;
  fault_ = db.lastError().text();
  db.rollback();
  return std::nullopt;
}

bool Outbox::removeAll(const std::vector<qint64>& sequences) {
  if (!ensureOpen()) return false;
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (!db.transaction()) return false;
  for (const qint64 sequence : sequences)
    if (!remove(sequence)) {
      db.rollback();
      return false;
    }
  return db.commit() || (db.rollback(), false);
}

std::vector<OutboxEntry> Outbox::pending(std::optional<int> learner, int limit) {
  std::vector<OutboxEntry> entries;
  if (!ensureOpen()) return entries;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.setForwardOnly(true);
  query.prepare(
      QStringLiteral("SELECT sequence, learner, kind, payload, receipt FROM pending"
                     " WHERE server = ? AND (? OR learner = ?)"
                     " ORDER BY sequence LIMIT ?"));
  query.addBindValue(server_);
  query.addBindValue(learner ? 0 : 1);
  query.addBindValue(learner.value_or(0));
  query.addBindValue(limit);
  if (!query.exec()) return entries;
  while (query.next())
    entries.push_back({query.value(0).toLongLong(), query.value(1).toInt(),
                       query.value(2).toString(),
                       QJsonDocument::fromJson(query.value(3).toString().toUtf8()).object(),
                       query.value(4).toString()});
  return entries;
}

bool Outbox::remove(qint64 sequence) {
  if (!ensureOpen()) return false;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.prepare(QStringLiteral("DELETE FROM pending WHERE sequence = ?"));
  query.addBindValue(sequence);
  return query.exec();
}

qint64 Outbox::count() {
  if (!ensureOpen()) return 0;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.prepare(QStringLiteral("SELECT COUNT(*) FROM pending WHERE server = ?"));
  query.addBindValue(server_);
  return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

void Outbox::rememberLearner(int number, const KnownLearner& learner) {
  if (!ensureOpen()) return;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.prepare(
      QStringLiteral("INSERT OR REPLACE INTO known_learners"
                     " (server, number, id, name, registered_at) VALUES (?, ?, ?, ?, ?)"));
  query.addBindValue(server_);
  query.addBindValue(number);
  query.addBindValue(learner.id);
  query.addBindValue(learner.name.isNull() ? QStringLiteral("") : learner.name);
  query.addBindValue(learner.since.isValid() ? learner.since.toMSecsSinceEpoch() : 0);
  query.exec();
}

std::optional<KnownLearner> Outbox::knownLearner(int number) {
  if (!ensureOpen()) return std::nullopt;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.prepare(
      QStringLiteral("SELECT id, name, registered_at FROM known_learners"
                     " WHERE server = ? AND number = ?"));
  query.addBindValue(server_);
  query.addBindValue(number);
  if (!query.exec() || !query.next()) return std::nullopt;
  return KnownLearner{query.value(0).toInt(), query.value(1).toString(),
                      QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong())};
}

std::vector<std::pair<int, KnownLearner>> Outbox::knownLearners() {
  std::vector<std::pair<int, KnownLearner>> learners;
  if (!ensureOpen()) return learners;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.setForwardOnly(true);
  query.prepare(
      QStringLiteral("SELECT number, id, name, registered_at FROM known_learners"
                     " WHERE server = ?"));
  query.addBindValue(server_);
  if (!query.exec()) return learners;
  while (query.next())
    learners.push_back({query.value(0).toInt(),
                        {query.value(1).toInt(), query.value(2).toString(),
                         QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong())}});
  return learners;
}

bool Outbox::rememberProvisional(int provisional, int id) {
  if (!ensureOpen()) return false;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.prepare(
      QStringLiteral("INSERT OR REPLACE INTO provisional_learners (server, provisional, id)"
                     " VALUES (?, ?, ?)"));
  query.addBindValue(server_);
  query.addBindValue(provisional);
  query.addBindValue(id);
  if (query.exec()) return true;
  fault_ = query.lastError().text();
  return false;
}

std::vector<std::pair<int, int>> Outbox::provisionals() {
  std::vector<std::pair<int, int>> ids;
  if (!ensureOpen()) return ids;
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  query.setForwardOnly(true);
  query.prepare(
      QStringLiteral("SELECT provisional, id FROM provisional_learners WHERE server = ?"));
  query.addBindValue(server_);
  if (!query.exec()) return ids;
  while (query.next()) ids.emplace_back(query.value(0).toInt(), query.value(1).toInt());
  return ids;
}

}  // namespace classroom
