#pragma once
// One statement on the classroom server's Qt connection that never holds
// its thread for the network: the statement is sent, and while the answer
// is on its way the caller's `meanwhile` runs every few milliseconds (the
// server writer keeps the writes queued meanwhile in its outbox file). A
// server silent past the deadline has the connection's socket shut, as the
// stall guard does, and the call counts as lost.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace classroom {

struct CallAnswer {
  bool answered = false;  // the first column of the first row is in `value`
  QString value;
  QSqlError error;  // when not answered: as ConnectionLost and ServerFaultReason read it
};

using CallClock = std::chrono::steady_clock;

// Runs `sql` with its text parameters ($1, $2, ...) on `db`, an open QPSQL
// connection. `meanwhile` may bring `deadline` forward (a store closing).
CallAnswer CallServer(const QSqlDatabase& db, const QString& sql, const QStringList& parameters,
                      CallClock::time_point deadline,
                      const std::function<void(CallClock::time_point& deadline)>& meanwhile);

}  // namespace classroom
