/*
 * Takes learner numbers from the classroom server for a registration and reads the list of who
 * holds them. Constructing a ServerNumbering checks the schema version, the role's rights and the
 * numbering's functions, and makes the functions if they are missing and the role may. The caller
 * can then read the list, take a number, and either enter its holder or give it back. The first
 * failure stays in `refusal_`, after which learners(), take() and name() return at once without
 * asking the server. ReadServerLearners reads the same list on a short-lived connection, where the
 * list may not exist yet.
 */
#include "classroom/serverlearners.h"

#include "classroom/serverconnection.h"
#include "classroom/serverreasons.h"
#include "classroom/stallguard.h"
#include "classroom/storewrites.h"
#include "platform/connectionname.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace classroom {

namespace {

// Begins with a semicolon because it is appended to other reasons. It must stay above them: these
// strings are initialized in the order they are written.
const QString kInitNeeded =
    QStringLiteral("; преподавателю нужно выполнить «zorban-content classroom init»");

const QString kNoRightToAdd =
    QStringLiteral("у роли этого компьютера нет права добавлять учеников на сервер класса") +
    kInitNeeded;
const QString kCannotCreate = QStringLiteral(
                                  "на сервере класса нет таблиц этой версии программы, а роль "
                                  "этого компьютера не может их создать") +
                              kInitNeeded;

// The one value of `sql`'s first row; nothing with `error` set.
std::optional<QVariant> Value(const QSqlDatabase& db, const QString& sql, QSqlError* error) {
  QSqlQuery query(db);
  if (!query.exec(sql) || !query.next()) {
    *error = query.lastError();
    return std::nullopt;
  }
  // An SQL NULL comes back as a null QVariant inside a filled optional; only a failed query or an
  // empty result gives nothing.
  return query.value(0);
}

// `there`: the numbering is known to be made (and the list with it, in
// its transaction), so the list need not be looked for first.
std::optional<ServerLearners> ReadLearners(const QSqlDatabase& db, QSqlError* error,
                                           bool there = false) {
  ServerLearners learners;
  // Before the first registration of this version the list is not there:
  // nothing to follow yet.
  if (!there) {
    // to_regclass gives NULL for an unknown table instead of an error, so a missing list is an
    // ordinary answer.
    const auto made =
        Value(db, QStringLiteral("SELECT to_regclass('learner_names') IS NOT NULL"), error);
    if (!made) return std::nullopt;
    // An empty list, not a failure: callers tell the two apart by whether the optional is filled.
    if (!made->toBool()) return learners;
  }
  // The number handed out last comes as row -1, in the same round trip.
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // A sequence never used already shows its start value as last_value, so is_called decides: a
  // fresh one starting at 1 reads as 0, and as 1 after the first number is taken. The cast to TEXT
  // lets that row share the column with the names.
  if (!query.exec(QStringLiteral(
          "SELECT number, name FROM learner_names UNION ALL SELECT -1, (SELECT CASE WHEN"
          " is_called THEN last_value ELSE 0 END FROM learner_numbers)::TEXT ORDER BY 1"))) {
    *error = query.lastError();
    return std::nullopt;
  }
  while (query.next()) {
    const int number = query.value(0).toInt();
    // Row -1 carries the last number in its name column; the other rows are learners.
    if (number < 0)
      learners.lastNumber = query.value(1).toInt();
    else
      learners.names[number] = query.value(1).toString();
  }
  return learners;
}

}  // namespace

QStringList ServerNumberingStatements() {
  return FrozenSqlFile(QStringLiteral(":/progress/schema/server-learners.sql"));
}

// Returns an empty string both when the numbering was already there and when it was made. The lock
// belongs to the session, not to the transaction, so it outlasts the commit or rollback.
QString PrepareServerNumbering(QSqlDatabase& db) {
  QSqlQuery query(db);
  query.prepare(QStringLiteral("SELECT pg_advisory_lock(?)"));
  query.addBindValue(kServerSchemaLockKey);
  if (!query.exec()) return ServerFailureReason(query.lastError());
  QString reason;
  QSqlError error;
  // Asked again under the lock, since another PC may have made the numbering while this one
  // waited.
  const auto there = Value(
      db, QStringLiteral("SELECT to_regprocedure('zorban_take_learner_number()') IS NOT NULL"),
      &error);
  if (!there) {
    reason = ServerFailureReason(error);
  } else if (!there->toBool()) {
    // All or nothing: a sequence without its functions would never be
    // made whole by the next PC.
    bool made = db.transaction();
    // After a failure the remaining statements are skipped, which keeps the first error as the one
    // reported.
    for (const QString& statement : ServerNumberingStatements())
      if (made && !query.exec(statement)) {
        made = false;
        error = query.lastError();
      }
    if (made) made = db.commit();
    if (!made) {
      // PostgreSQL refuses further statements in a failed transaction, so it has to end before the
      // unlock below can run.
      db.rollback();
      reason = error.nativeErrorCode() == QLatin1String("42501") ? kCannotCreate
                                                                 : ServerFailureReason(error);
    }
  }
  // Reached on success and on failure alike once the lock is held; a borrowed connection stays
  // open afterwards and would go on holding it.
  QSqlQuery release(db);
  release.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
  release.addBindValue(kServerSchemaLockKey);
  release.exec();
  return reason;
}

QStringList FollowedNames(QStringList local, const ServerLearners& server) {
  // A learner's number is the index in the list, and index 0 is the administrator's line, so it
  // has to exist even when nothing is known locally.
  if (local.isEmpty()) local << QString();
  // With `local` holding one line and the server knowing only number 3, the list grows to four
  // lines: the old one, two empty ones and the name at index 3.
  for (const auto& [number, name] : server.names) {
    while (local.size() <= number) local << QString();
    local[number] = name;
  }
  return local;
}

ServerNumbering::ServerNumbering(const ServerSettings& settings, std::chrono::milliseconds limit)
    : connectionName_(platform::UniqueConnectionName(QStringLiteral("registration-numbers"))),
      limit_(limit) {
  QSqlError error;
  // A failed opening leaves the connection's name registered with Qt; the destructor removes it.
  if (!OpenServerConnection(settings, connectionName_, &error)) {
    refusal_ = ServerFailureReason(error);
    return;
  }
  check();
}

// The borrowed connection is marked as not owned, so the destructor neither closes nor removes it.
ServerNumbering::ServerNumbering(const QString& connectionName, std::chrono::milliseconds limit)
    : connectionName_(connectionName), ownConnection_(false), limit_(limit) {
  check();
}

ServerNumbering::~ServerNumbering() {
  if (!ownConnection_) return;
  // The temporary QSqlDatabase is gone by the end of this statement; Qt wants no copy in use when
  // the name is removed.
  QSqlDatabase::database(connectionName_, false).close();
  QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase ServerNumbering::database() const {
  // The false keeps Qt from reopening a closed connection behind the caller's back.
  return QSqlDatabase::database(connectionName_, false);
}

void ServerNumbering::check() {
  QSqlDatabase db = database();
  const StallGuard guard(db, limit_);
  // One round trip for the rights, one for the version: a far server costs
  // the window each of them. A table named in a query must be there even
  // where the query would not read it, so the version comes second.
  QSqlQuery rights(db);
  // The lookups give NULL for a missing table or function, and so do the privilege checks on them;
  // COALESCE turns that into "no right".
  if (!rights.exec(
          QStringLiteral(
              "SELECT to_regclass('schema_version') IS NOT NULL,"
              " has_schema_privilege('public', 'CREATE'),"
              " COALESCE(has_table_privilege(to_regclass('learners'), 'INSERT'), false) OR"
              " COALESCE(has_function_privilege(to_regprocedure('%1'), 'EXECUTE'), false),"
              " to_regprocedure('zorban_take_learner_number()') IS NOT NULL,"
              " COALESCE(has_function_privilege(to_regprocedure('zorban_take_learner_number()'),"
              " 'EXECUTE'), false)")
              .arg(StoreWriteSignature(StoreWrite::Learner))) ||
      !rights.next()) {
    refusal_ = ServerFailureReason(rights.lastError());
    return;
  }
  const bool versioned = rights.value(0).toBool();
  const bool mayCreate = rights.value(1).toBool();
  const bool mayAdd = rights.value(2).toBool();
  const bool numbering = rights.value(3).toBool();
  const bool mayTake = rights.value(4).toBool();
  rights.finish();
  // Stays 0 on a server without a version table, which then counts as older than any known version
  // and calls for the right to create.
  int version = 0;
  if (versioned) {
    QSqlError error;
    const auto found =
        Value(db, QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"), &error);
    if (!found) {
      refusal_ = ServerFailureReason(error);
      return;
    }
    version = found->toInt();
  }
  // With kStoreSchemaVersion at 5, version 6 is refused outright, 5 needs the right to add
  // learners, and 0 to 4 need the right to create tables.
  if (version > kStoreSchemaVersion) {
    refusal_ = NewerSchemaReason(version, kStoreSchemaVersion);
    return;
  }
  // A role that may create tables makes what a fresh or older server
  // lacks; the registration's row goes through the learners' function, or
  // into the table itself for a role that owns it.
  if (version < kStoreSchemaVersion && !mayCreate) {
    refusal_ = kCannotCreate;
    return;
  }
  // Asked only at the current version: on an older server the table or function the right applies
  // to may not exist yet.
  if (version == kStoreSchemaVersion && !mayAdd) {
    refusal_ = kNoRightToAdd;
    return;
  }
  if (!numbering) {
    // PrepareServerNumbering returns an empty reason on success, which leaves the registration
    // allowed. `mayTake` is not consulted here, as it was read before the functions existed.
    refusal_ = mayCreate ? PrepareServerNumbering(db) : kCannotCreate;
    return;
  }
  if (!mayTake) refusal_ = kNoRightToAdd;
}

std::optional<ServerLearners> ServerNumbering::learners() {
  if (!refusal_.isEmpty()) return std::nullopt;
  QSqlDatabase db = database();
  const StallGuard guard(db, limit_);
  QSqlError error;
  // An empty refusal means check() found or made the numbering, so the lookup of the list is
  // skipped.
  std::optional<ServerLearners> learners = ReadLearners(db, &error, true);
  if (!learners) refusal_ = ServerFailureReason(error);
  return learners;
}

// A number taken here is to be followed by name(), or by giveBack() when it could not be kept.
std::optional<int> ServerNumbering::take() {
  if (!refusal_.isEmpty()) return std::nullopt;
  QSqlDatabase db = database();
  const StallGuard guard(db, limit_);
  QSqlError error;
  const auto number = Value(db, QStringLiteral("SELECT zorban_take_learner_number()"), &error);
  if (!number) {
    refusal_ = ServerFailureReason(error);
    return std::nullopt;
  }
  return number->toInt();
}

bool ServerNumbering::name(int number, const QString& name, qint64 registeredAt) {
  if (!refusal_.isEmpty()) return false;
  QSqlDatabase db = database();
  const StallGuard guard(db, limit_);
  QSqlQuery query(db);
  query.prepare(QStringLiteral("SELECT zorban_name_learner(?, ?, ?)"));
  // The placeholders are filled by position, so the order must match the function's arguments:
  // number, name, time.
  query.addBindValue(number);
  query.addBindValue(name);
  query.addBindValue(registeredAt);
  if (query.exec()) return true;
  refusal_ = ServerFailureReason(query.lastError());
  return false;
}

// Does not look at `refusal_`: a failed name() sets it, and the number can still be handed back
// then. The query's outcome is ignored, and a closed connection makes this a no-op.
void ServerNumbering::giveBack(int number) {
  QSqlDatabase db = database();
  if (!db.isOpen()) return;
  const StallGuard guard(db, limit_);
  QSqlQuery query(db);
  query.prepare(QStringLiteral("SELECT zorban_give_back_learner_number(?)"));
  query.addBindValue(number);
  query.exec();
}

std::optional<ServerLearners> ReadServerLearners(const ServerSettings& settings, QString* reason) {
  const QString name = platform::UniqueConnectionName(QStringLiteral("server-learners"));
  std::optional<ServerLearners> learners;
  {
    QSqlError error;
    if (OpenServerConnection(settings, name, &error)) {
      QSqlDatabase db = QSqlDatabase::database(name, false);
      const StallGuard guard(db, std::chrono::milliseconds(3000));
      learners = ReadLearners(db, &error);
      db.close();
    }
    // `error` holds the failure of either the opening or the reading. `reason` may be null and is
    // left untouched on success.
    if (!learners && reason) *reason = ServerFailureReason(error);
  }
  // Comes after the block so that `db`, the guard and the queries are destroyed first; Qt warns
  // about a connection still in use when its name is removed.
  QSqlDatabase::removeDatabase(name);
  return learners;
}

}  // namespace classroom
