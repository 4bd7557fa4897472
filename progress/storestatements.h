#pragma once
// The statements that write the learners' answers and finished sets,
// prepared once on a connection: the writer thread's on the file, the
// store's own on the classroom server. The same SQL for both drivers.

#include "progress/progresswriter.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace progress {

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
