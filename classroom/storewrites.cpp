#include "classroom/storewrites.h"

#include <iterator>

namespace classroom {

namespace {

struct Definition {
  StoreWrite write;
  const char* function;
  const char* arguments;
  const char* returns;
  const char* statement;
};

// The texts are frozen like the schema's steps: a PC of an older version
// calls the functions as they are here.
const Definition kWrites[] = {
    {StoreWrite::Learner, "zorban_add_learner", "INTEGER, TEXT, BIGINT", "INTEGER",
     "INSERT INTO learners (number, name, registered_at) VALUES (?, ?, ?) RETURNING id"},
    {StoreWrite::Answer, "zorban_add_answer", "INTEGER, TEXT, INTEGER, INTEGER, INTEGER, BIGINT",
     "VOID",
     "INSERT INTO answers (learner, question, answer, correct, mode, answered_at)"
     " VALUES (?, ?, ?, ?, ?, ?)"},
    // The summary row: counts, and the run of right answers at its end.
    {StoreWrite::Progress, "zorban_add_progress",
     "INTEGER, TEXT, INTEGER, INTEGER, INTEGER, BIGINT", "VOID",
     "INSERT INTO question_progress"
     " (learner, question, answered, answered_right, right_streak, last_right, last_at)"
     " VALUES (?, ?, 1, ?, ?, ?, ?)"
     " ON CONFLICT (learner, question) DO UPDATE SET"
     " answered = question_progress.answered + 1,"
     " answered_right = question_progress.answered_right + excluded.answered_right,"
     " right_streak = CASE WHEN excluded.last_right = 1"
     "   THEN question_progress.right_streak + 1 ELSE 0 END,"
     " last_right = excluded.last_right, last_at = excluded.last_at"},
    {StoreWrite::FinishedSet, "zorban_add_finished_set",
     "INTEGER, INTEGER, INTEGER, BIGINT, BIGINT, INTEGER, INTEGER, INTEGER, INTEGER", "VOID",
     "INSERT INTO finished_sets"
     " (learner, mode, ticket, started_at, ended_at, passed, reason, mistakes, added)"
     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"},
    {StoreWrite::Memory, "zorban_remember",
     "INTEGER, TEXT, DOUBLE PRECISION, DOUBLE PRECISION, BIGINT, BIGINT", "VOID",
     "INSERT INTO question_memory"
     " (learner, question, stability, difficulty, last_day, due_day)"
     " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (learner, question) DO UPDATE SET"
     " stability = excluded.stability, difficulty = excluded.difficulty,"
     " last_day = excluded.last_day, due_day = excluded.due_day"},
    {StoreWrite::Star, "zorban_star", "INTEGER, TEXT, BIGINT", "VOID",
     "INSERT INTO starred_questions (learner, question, starred_at)"
     " VALUES (?, ?, ?) ON CONFLICT (learner, question) DO NOTHING"},
    {StoreWrite::Unstar, "zorban_unstar", "INTEGER, TEXT", "VOID",
     "DELETE FROM starred_questions WHERE learner = ? AND question = ?"},
    {StoreWrite::Marathon, "zorban_marathon", "INTEGER, TEXT, INTEGER, INTEGER", "VOID",
     "INSERT INTO marathon_runs (learner, question_order, position, mistakes)"
     " VALUES (?, ?, ?, ?) ON CONFLICT (learner) DO UPDATE SET"
     " question_order = excluded.question_order, position = excluded.position,"
     " mistakes = excluded.mistakes"},
    {StoreWrite::MarathonPlace, "zorban_marathon_place", "INTEGER, INTEGER, INTEGER", "VOID",
     "UPDATE marathon_runs SET position = ?, mistakes = ? WHERE learner = ?"},
    {StoreWrite::MemoryWeights, "zorban_memory_weights",
     "INTEGER, TEXT, BIGINT, DOUBLE PRECISION, BIGINT", "VOID",
     "INSERT INTO memory_weights (learner, weights, reviews, log_loss, fitted_at)"
     " VALUES (?, ?, ?, ?, ?) ON CONFLICT (learner) DO UPDATE SET"
     " weights = excluded.weights, reviews = excluded.reviews,"
     " log_loss = excluded.log_loss, fitted_at = excluded.fitted_at"},
    {StoreWrite::Receipt, "zorban_take_receipt", "TEXT", "INTEGER",
     "INSERT INTO answer_receipts (receipt) VALUES (?) ON CONFLICT (receipt) DO NOTHING"
     " RETURNING 1"},
};

const Definition& DefinitionOf(StoreWrite write) {
  for (const Definition& d : kWrites)
    if (d.write == write) return d;
  return kWrites[0];
}

int ArgumentCount(const Definition& d) {
  return static_cast<int>(QString::fromLatin1(d.arguments).count(QLatin1Char(',')) + 1);
}

// "?" in order becomes "$1", "$2", ...: none of the statements holds a "?"
// of its own.
QString Numbered(const char* statement) {
  QString sql;
  int n = 0;
  for (const QChar c : QString::fromLatin1(statement))
    sql += c == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(c);
  return sql;
}

}  // namespace

QString StoreWriteSql(StoreWrite write, const QSqlDatabase& db) {
  const Definition& d = DefinitionOf(write);
  if (db.driverName() != QLatin1String("QPSQL")) return QString::fromLatin1(d.statement);
  QStringList marks;
  for (int i = 0; i < ArgumentCount(d); ++i) marks << QStringLiteral("?");
  return QStringLiteral("SELECT %1(%2)").arg(QLatin1String(d.function), marks.join(u", "));
}

QStringList StoreWriteFunctions() {
  QStringList statements;
  for (const Definition& d : kWrites)
    statements << QStringLiteral(
                      "CREATE OR REPLACE FUNCTION %1(%2) RETURNS %3 LANGUAGE sql"
                      " SECURITY DEFINER SET search_path = public, pg_temp AS $body$ %4 $body$")
                      .arg(QLatin1String(d.function), QLatin1String(d.arguments),
                           QLatin1String(d.returns), Numbered(d.statement));
  return statements;
}

QString StoreWriteSignature(StoreWrite write) {
  const Definition& d = DefinitionOf(write);
  return QStringLiteral("%1(%2)").arg(QLatin1String(d.function), QLatin1String(d.arguments));
}

QStringList StoreWriteSignatures() {
  QStringList signatures;
  for (const Definition& d : kWrites) signatures << StoreWriteSignature(d.write);
  return signatures;
}

}  // namespace classroom
