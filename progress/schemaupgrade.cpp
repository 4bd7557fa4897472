#include "progress/schemaupgrade.h"

#include "learning/learningstore.h"
#include "platform/filemodes.h"
#include "progress/storedialect.h"
#include "tickets/studycodes.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <iterator>
#include <utility>

namespace progress {

namespace {

using tickets::ExamReason;
using tickets::StudyMode;

// An SQL string literal.
QString Quoted(const QString& text) {
  QString escaped = text;
  return QLatin1Char('\'') + escaped.replace(QLatin1Char('\''), QStringLiteral("''")) +
         QLatin1Char('\'');
}

// CASE column WHEN 'word' THEN code ... ELSE 0 END
template <typename Enum, size_t N>
QString CaseOf(const QString& column, const std::pair<const char*, Enum> (&rows)[N]) {
  QString sql = QStringLiteral("CASE ") + column;
  for (const auto& [word, code] : rows)
    sql += QStringLiteral(" WHEN %1 THEN %2")
               .arg(Quoted(QString::fromUtf8(word)))
               .arg(tickets::Code(code));
  return sql + QStringLiteral(" ELSE 0 END");
}

// Version 1: texts for modes and verdicts. Times are milliseconds since the
// epoch (UTC), so that they sort and subtract the same in every database.
QStringList FirstLayout() {
  return {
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
}

// The words version 1 wrote, frozen here: the screen's texts may change,
// these files do not.
const std::pair<const char*, StudyMode> kFirstLayoutModes[] = {
    {"ticket", StudyMode::Ticket},     {"topic", StudyMode::Topic},
    {"marathon", StudyMode::Marathon}, {"exam", StudyMode::Exam},
    {"mistakes", StudyMode::Mistakes},
};
const std::pair<const char*, ExamReason> kFirstLayoutReasons[] = {
    {"две ошибки в одном блоке", ExamReason::TwoInBlock},
    {"три ошибки", ExamReason::ThreeMistakes},
    {"ошибка в дополнительных вопросах", ExamReason::AddedMistake},
    {"время истекло", ExamReason::TimeUp},
};
// The first layout's verdict of a passed exam began so ("Экзамен сдан.").
const char* const kFirstLayoutPassed = "Экзамен сдан%";

// Version 2: modes and exam reasons as codes, the verdict as a pass flag.
// Each table is rebuilt (new table, copy, drop, rename), the one way to
// change a column's type that every database knows.
QStringList CodesForModesAndVerdicts() {
  const QString mode = CaseOf(QStringLiteral("mode"), kFirstLayoutModes);
  const QString reason = CaseOf(QStringLiteral("reason"), kFirstLayoutReasons);
  const QString passed = QStringLiteral("CASE WHEN LTRIM(verdict) LIKE %1 THEN 1 ELSE 0 END")
                             .arg(Quoted(QString::fromUtf8(kFirstLayoutPassed)));
  return {
      "CREATE TABLE answers_new ("
      " id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES learners (id),"
      " question TEXT NOT NULL, answer INTEGER NOT NULL, correct INTEGER NOT NULL,"
      " mode INTEGER NOT NULL, answered_at BIGINT NOT NULL)",
      QStringLiteral("INSERT INTO answers_new"
                     " (id, learner, question, answer, correct, mode, answered_at)"
                     " SELECT id, learner, question, answer, correct, %1, answered_at"
                     " FROM answers")
          .arg(mode),
      "DROP TABLE answers",
      "ALTER TABLE answers_new RENAME TO answers",
      "CREATE INDEX answers_by_learner ON answers (learner, answered_at)",

      "CREATE TABLE finished_sets_new ("
      " id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES learners (id),"
      " mode INTEGER NOT NULL, ticket INTEGER NOT NULL, started_at BIGINT NOT NULL,"
      " ended_at BIGINT NOT NULL, passed INTEGER NOT NULL, reason INTEGER NOT NULL,"
      " mistakes INTEGER NOT NULL, added INTEGER NOT NULL)",
      QStringLiteral("INSERT INTO finished_sets_new"
                     " (id, learner, mode, ticket, started_at, ended_at, passed, reason,"
                     " mistakes, added)"
                     " SELECT id, learner, %1, ticket, started_at, ended_at, %2, %3,"
                     " mistakes, added FROM finished_sets")
          .arg(mode, passed, reason),
      "DROP TABLE finished_sets",
      "ALTER TABLE finished_sets_new RENAME TO finished_sets",
      "CREATE INDEX sets_by_learner ON finished_sets (learner, mode, ended_at)",
  };
}

// One entry per version, in order: entry i makes version i + 1. `fill`, when
// a step has one, runs after its statements.
struct Step {
  QStringList (*statements)();
  bool (*fill)(QSqlDatabase& db, QSqlError* error) = nullptr;
};
constexpr Step kSteps[] = {
    {FirstLayout},
    {CodesForModesAndVerdicts},
    // Version 3: the learning aids' tables, each learner's memory of each
    // question replayed from the answers already kept.
    {learning::LearningTables, learning::RememberEveryAnswer},
};
static_assert(std::size(kSteps) == kSchemaVersion, "one upgrade step per layout version");

bool WriteSchemaVersion(const QSqlDatabase& db, QSqlQuery& query, int version) {
  if (!OnServer(db)) return query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
  if (!query.exec(QStringLiteral("DELETE FROM schema_version"))) return false;
  query.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
  query.addBindValue(version);
  return query.exec();
}

}  // namespace

QStringList UpgradeStatements(int version) {
  if (version < 1 || version > kSchemaVersion) return {};
  return kSteps[version - 1].statements();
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

}  // namespace progress
