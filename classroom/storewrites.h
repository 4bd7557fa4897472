#pragma once
// Every row a PC adds to the progress store, as one statement each. On the
// file the statement runs as written; on the classroom server the PCs' role
// (zorban_learner) may change no table, so each statement is the body of a
// function the schema's owner runs ("zorban_add_answer(...)"), and a PC
// calls the function with the same values in the same order. One text for
// both keeps the two stores the same.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace classroom {

enum class StoreWrite {
  Learner,        // number, name, registered_at -> id
  Answer,         // learner, question, answer, correct, mode, answered_at
  Progress,       // learner, question, answered_right, right_streak, last_right, last_at
  FinishedSet,    // learner, mode, ticket, started_at, ended_at, passed, reason, mistakes, added
  Memory,         // learner, question, stability, difficulty, last_day, due_day
  Star,           // learner, question, starred_at
  Unstar,         // learner, question
  Marathon,       // learner, question_order, position, mistakes
  MarathonPlace,  // position, mistakes, learner
  MemoryWeights,  // learner (0: the installation), weights, reviews, log_loss, fitted_at
  Receipt,        // receipt -> 1, or NULL when it was taken before (server only)
};

// The statement to prepare on `db` for `write`: the statement itself on the
// file, the call of its function on the server. Bind the values by position.
QString StoreWriteSql(StoreWrite write, const QSqlDatabase& db);

// The server's functions (CREATE OR REPLACE, SECURITY DEFINER with a fixed
// search_path), to run as the schema's owner once its tables are there.
QStringList StoreWriteFunctions();
// "zorban_add_answer(INTEGER, TEXT, ...)": of one, and of each (for the
// grants).
QString StoreWriteSignature(StoreWrite write);
QStringList StoreWriteSignatures();

// The server's call that takes many writes at once, each with its receipt
// and the memory rows the PC computed (one JSON array, $1); it answers with
// a JSON object: {"sent": n}, or {"taken": [receipts]} or {"moved":
// [[learner, question, [stability, difficulty, last_day] or null]]}, when
// it took nothing.
// The statements of a frozen SQL file built in as a resource (":/…"): one a
// line, ";" at its end; lines that begin "--" are comments.
QStringList FrozenSqlFile(const QString& resource);

QString SendWritesSql();
// Memory rows replayed on a PC, as JSON, all kept in one call.
QString ReplaceMemorySql();
// The registration a log-in made away from the server continues, or a new
// one: number, name, time in milliseconds, 1 for a registration ($1..$4);
// answers the registration's id.
QString LogInSql();

}  // namespace classroom
