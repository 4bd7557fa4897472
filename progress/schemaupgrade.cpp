#include "progress/schemaupgrade.h"

#include "classroom/serverlearners.h"
#include "classroom/serverreasons.h"
#include "classroom/storewrites.h"
#include "desk/serverdesk.h"
#include "learning/memoryplan.h"
#include "platform/filemodes.h"
#include "progress/storedialect.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <iterator>
#include <optional>
#include <vector>

namespace progress {

namespace {

QStringList SchemaFile(const QString& name) {
  return classroom::FrozenSqlFile(QStringLiteral(":/progress/schema/") + name);
}

QDate DayOf(qint64 millis) { return QDateTime::fromMSecsSinceEpoch(millis).date(); }

// Each learner's memory of each question, replayed from the answers
// already kept with `fillFile`'s two statements (read, write), so that no
// earlier answer is lost to the review plan. The rows are written with the
// statement itself, also on the server: the schema's owner runs the steps.
bool ReplayEveryAnswer(QSqlDatabase& db, const QString& fillFile, QSqlError* error) {
  const QStringList fill = SchemaFile(fillFile);
  if (fill.size() != 2) {
    if (error) *error = QSqlError(fillFile, QString(), QSqlError::UnknownError);
    return false;
  }
  QSqlQuery answers(db);
  answers.setForwardOnly(true);
  if (!answers.exec(fill.at(0))) {
    if (error) *error = answers.lastError();
    return false;
  }
  struct Keyed {
    int learner;
    learning::QuestionMemory memory;
  };
  std::vector<Keyed> memories;
  while (answers.next()) {
    const int learner = answers.value(0).toInt();
    const QString question = answers.value(1).toString();
    const bool same = !memories.empty() && memories.back().learner == learner &&
                      memories.back().memory.question == question;
    std::optional<learning::QuestionMemory> before;
    if (same) before = memories.back().memory;
    const learning::QuestionMemory after = learning::Remember(
        before, question, answers.value(2).toInt() == 1, DayOf(answers.value(3).toLongLong()));
    if (same)
      memories.back().memory = after;
    else
      memories.push_back({learner, after});
  }
  answers.finish();
  QSqlQuery write(db);
  if (!write.prepare(fill.at(1))) {
    if (error) *error = write.lastError();
    return false;
  }
  for (const Keyed& k : memories) {
    const learning::QuestionMemory& m = k.memory;
    const QVariantList values{k.learner,
                              m.question,
                              m.state.stability,
                              m.state.difficulty,
                              m.lastReview.toJulianDay(),
                              learning::DueDay(m).toJulianDay()};
    for (int i = 0; i < values.size(); ++i) write.bindValue(i, values.at(i));
    if (!write.exec()) {
      if (error) *error = write.lastError();
      return false;
    }
  }
  return true;
}

// Version 3's fill: the memory of the answers kept before the review plan.
bool RememberEveryAnswer(QSqlDatabase& db, QSqlError* error) {
  return ReplayEveryAnswer(db, QStringLiteral("v3-fill.sql"), error);
}

// Version 4's fill: the same memory again with the model of this version
// (FSRS-6 with its default weights; no weights are fitted yet).
bool RememberAgainWithFsrs6(QSqlDatabase& db, QSqlError* error) {
  return ReplayEveryAnswer(db, QStringLiteral("v4-fill.sql"), error);
}

// One entry per version, in order: entry i makes version i + 1 from its
// frozen file (progress/schema/vN.sql, built in). `fill`, when a step has
// one, runs after its statements.
struct Step {
  const char* file;
  bool (*fill)(QSqlDatabase& db, QSqlError* error) = nullptr;
};
constexpr Step kSteps[] = {
    {"v1.sql"},                          // modes and verdicts as texts
    {"v2.sql"},                          // modes, reasons and verdicts as codes
    {"v3.sql", RememberEveryAnswer},     // the learning aids' tables
    {"v4.sql", RememberAgainWithFsrs6},  // fitted memory weights
    {"v5.sql"},                          // the instructor's desk
};
static_assert(std::size(kSteps) == kSchemaVersion, "one upgrade step per layout version");

bool WriteSchemaVersion(const QSqlDatabase& db, QSqlQuery& query, int version) {
  if (!OnServer(db)) return query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
  if (!query.exec(QStringLiteral("DELETE FROM schema_version"))) return false;
  query.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
  query.addBindValue(version);
  return query.exec();
}

// Held while one PC creates or upgrades the server's schema.
constexpr qint64 kSchemaLockKey = classroom::kServerSchemaLockKey;
static_assert(classroom::kStoreSchemaVersion == kSchemaVersion,
              "the registration refuses a server of a newer layout than the store writes");

// A PC whose role may create nothing, on a server "classroom init" has not
// prepared for this version: as when the server is away, the answers wait.
const QString kNoSchemaReason = QStringLiteral(
    "нет таблиц этой версии программы, а роль этого компьютера не может их "
    "создать; преподавателю нужно выполнить «zorban-content classroom init». Ответы "
    "сохраняются на этом компьютере");
// The one value of `sql`'s first row.
std::optional<bool> Single(QSqlQuery& query, const QString& sql, QSqlError* error) {
  if (!query.exec(sql) || !query.next()) {
    *error = query.lastError();
    return std::nullopt;
  }
  const bool value = query.value(0).toBool();
  query.finish();
  return value;
}

// True when every function the PCs write through is there.
std::optional<bool> WriteFunctionsThere(QSqlQuery& query, QSqlError* error) {
  QStringList signatures;
  for (const QString& signature : classroom::StoreWriteSignatures())
    signatures << QStringLiteral("('%1')").arg(signature);
  return Single(query,
                QStringLiteral("SELECT COUNT(*) = 0 FROM (VALUES %1) AS f (signature)"
                               " WHERE to_regprocedure(f.signature) IS NULL")
                    .arg(signatures.join(u", ")),
                error);
}

std::optional<int> PrepareLocked(QSqlDatabase& db, QSqlQuery& query, QSqlError* error) {
  // A PC's role of a server that "classroom init" prepared may create
  // nothing: only a missing or older schema is created here.
  const auto there =
      Single(query, QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL"), error);
  if (!there) return std::nullopt;
  if (!*there)
    for (const QString& statement : ServerTables())
      if (!query.exec(statement)) {
        *error = query.lastError();
        return std::nullopt;
      }
  std::optional<int> version = ReadSchemaVersion(db, error);
  if (!version) return std::nullopt;
  if (*version < kSchemaVersion && !UpgradeSchema(db, *version, error)) return std::nullopt;
  if (*version > kSchemaVersion) return version;
  const auto functions = WriteFunctionsThere(query, error);
  if (!functions) return std::nullopt;
  if (!*functions)
    for (const QString& statement : classroom::StoreWriteFunctions())
      if (!query.exec(statement)) {
        *error = query.lastError();
        return std::nullopt;
      }
  // The numbers the registrations take, after the rest; a role that may
  // not make them hears why from its registration.
  classroom::PrepareServerNumbering(db);
  // The instructor's writes, last; a role that may not make them leaves
  // them to "classroom init", and the report says so when it writes.
  desk::PrepareServerDesk(db);
  return version;
}

}  // namespace

QStringList ServerTables() { return SchemaFile(QStringLiteral("server.sql")); }

QStringList UpgradeStatements(int version) {
  if (version < 1 || version > kSchemaVersion) return {};
  return SchemaFile(QString::fromLatin1(kSteps[version - 1].file));
}

std::optional<int> ReadSchemaVersion(const QSqlDatabase& db, QSqlError* error) {
  QSqlQuery query(db);
  const QString sql = OnServer(db)
                          ? QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version")
                          : QStringLiteral("PRAGMA user_version");
  if (!query.exec(sql) || !query.next()) {
    if (error) *error = query.lastError();
    return std::nullopt;
  }
  return query.value(0).toInt();
}

bool UpgradeSchema(QSqlDatabase& db, int fromVersion, QSqlError* error) {
  auto failed = [&](const QSqlError& why) {
    if (error) *error = why;
    db.rollback();
    return false;
  };
  if (!db.transaction()) {
    if (error) *error = db.lastError();
    return false;
  }
  QSqlQuery query(db);
  for (int version = fromVersion + 1; version <= kSchemaVersion; ++version) {
    for (const QString& statement : UpgradeStatements(version))
      if (!query.exec(InDialect(statement, db))) return failed(query.lastError());
    QSqlError fillError;
    if (const auto fill = kSteps[version - 1].fill; fill && !fill(db, &fillError))
      return failed(fillError);
  }
  if (OnServer(db))
    for (const QString& statement : IdCountersPastCopiedRows())
      if (!query.exec(statement)) return failed(query.lastError());
  if (!WriteSchemaVersion(db, query, kSchemaVersion)) return failed(query.lastError());
  if (!db.commit()) return failed(db.lastError());
  return true;
}

QString BackupPath(const QString& storePath, int version) {
  return storePath + QStringLiteral(".v%1.bak").arg(version);
}

bool BackUpDatabase(const QSqlDatabase& db, const QString& target, QSqlError* error) {
  const QString partial = target + QStringLiteral(".part");
  QFile::remove(partial);
  // VACUUM INTO copies what the log holds too, which a copy of the file
  // alone would miss.
  QSqlQuery query(db);
  query.prepare(QStringLiteral("VACUUM INTO ?"));
  query.addBindValue(partial);
  if (!query.exec()) {
    if (error) *error = query.lastError();
    QFile::remove(partial);
    return false;
  }
  if ((QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(partial, target)) {
    if (error)
      *error = QSqlError(QStringLiteral("резервная копия не записана: %1").arg(target), QString(),
                         QSqlError::UnknownError);
    QFile::remove(partial);
    return false;
  }
  platform::SetNewFileMode(target);
  return true;
}

std::optional<int> PrepareServerSchema(QSqlDatabase& db, QSqlError* error) {
  QSqlQuery query(db);
  query.prepare(QStringLiteral("SELECT pg_advisory_lock(?)"));
  query.addBindValue(kSchemaLockKey);
  if (!query.exec()) {
    *error = query.lastError();
    return std::nullopt;
  }
  std::optional<int> version = PrepareLocked(db, query, error);
  if (!version && error->nativeErrorCode() == QLatin1String("42501"))
    *error = QSqlError(QString(), kNoSchemaReason, QSqlError::ConnectionError);
  QSqlQuery release(db);
  release.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
  release.addBindValue(kSchemaLockKey);
  release.exec();
  return version;
}

QString NewerServerReason(int version) {
  return classroom::NewerSchemaReason(version, kSchemaVersion);
}

}  // namespace progress
