#pragma once
// The statements that write the learners' answers and finished sets,
// prepared once on a connection: the writer thread's on the file, the
// store's own on the classroom server. The same SQL for both drivers.

#include "progress/progresswriter.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>
#include <vector>

namespace progress {

// A question's memory as the answers kept give it, with the weights its
// learner's memory uses now.
struct ReplayedMemory {
  int learner = 0;
  QString question;
  double stability = 0;
  double difficulty = 0;
  qint64 lastDay = 0;
  qint64 dueDay = 0;
};
// Every memory row of `learner`'s questions (0: of every learner's) replayed
// from the answers kept; nullopt with `error` when they cannot be read.
std::optional<std::vector<ReplayedMemory>> ReplayedMemories(const QSqlDatabase& db, int learner,
                                                            QSqlError* error);

struct StoreStatements {
  QSqlDatabase db;
  QSqlQuery answer;
  QSqlQuery summary;
  QSqlQuery set;
  QSqlError tablesError;  // of the learning aids' tables

  explicit StoreStatements(const QSqlDatabase& database);

  // Prepares the statements (and, on SQLite, the connection's pragmas).
  QSqlError prepare();
  bool insertAnswer(int registration, const TicketAnswerEvent& event);
  bool insertSet(int registration, const TicketSetEvent& event);
  bool insertAid(int registration, const AidWrite& aid);
  // Inserts the write in an open transaction; its last row's id, or the
  // error.
  std::optional<qint64> insert(const QueuedWrite& write, QSqlError* error);
};

}  // namespace progress
