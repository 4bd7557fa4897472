/*
 * Sends one statement to the classroom server and waits for its answer in short slices, so that
 * the caller's `meanwhile` keeps running. Where libpq can be reached, CallServer drives the
 * connection under Qt directly: send, poll the socket until a result is ready, then read the first
 * value and drain the rest. The function pointers for this are looked up once and shared by later
 * calls. Where they or the connection's handle are missing, the statement goes through a blocking
 * QSqlQuery under a stall guard. Both ways end in a CallAnswer.
 */
#include "classroom/servercall.h"

#include "classroom/serverconnection.h"
#include "classroom/stallguard.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#ifdef ZORBAN_HAVE_LIBPQ
#include "platform/osfacilities.h"

#include <libpq-fe.h>

#include <algorithm>
#include <vector>
#endif

namespace classroom {

namespace {

// How often `meanwhile` runs while the server has not answered.
constexpr std::chrono::milliseconds kSlice{5};

#ifdef ZORBAN_HAVE_LIBPQ
// libpq is not linked; the Qt driver that made the connection has loaded it.
struct Libpq {
  decltype(&PQsendQueryParams) sendQueryParams = nullptr;
  decltype(&PQisBusy) isBusy = nullptr;
  decltype(&PQconsumeInput) consumeInput = nullptr;
  decltype(&PQgetResult) getResult = nullptr;
  decltype(&PQresultStatus) resultStatus = nullptr;
  decltype(&PQresultErrorField) errorField = nullptr;
  decltype(&PQerrorMessage) errorMessage = nullptr;
  decltype(&PQntuples) rows = nullptr;
  decltype(&PQgetvalue) value = nullptr;
  decltype(&PQgetisnull) isNull = nullptr;
  decltype(&PQsocket) socket = nullptr;
  decltype(&PQclear) clear = nullptr;
};

// Looks up one symbol and stores it in `function`; false when it is not found, which ends the
// chain of lookups in Loaded().
template <typename Function>
bool Take(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(platform::LibrarySymbol(library, name));
  return *function != nullptr;
}

const Libpq* Loaded() {
  // The outcome is kept for the life of the process, a null included, so the first call has to
  // come after the Qt driver has loaded libpq.
  static const Libpq* const loaded = []() -> const Libpq* {
    void* library = platform::LoadedLibrary("libpq.so.5", "libpq.dll");
    if (!library) return nullptr;
    static Libpq pq;
    // All or nothing: one missing symbol makes the whole table unusable, so callers test the table
    // alone and not each pointer.
    const bool complete =
        Take(library, "PQsendQueryParams", &pq.sendQueryParams) &&
        Take(library, "PQisBusy", &pq.isBusy) &&
        Take(library, "PQconsumeInput", &pq.consumeInput) &&
        Take(library, "PQgetResult", &pq.getResult) &&
        Take(library, "PQresultStatus", &pq.resultStatus) &&
        Take(library, "PQresultErrorField", &pq.errorField) &&
        Take(library, "PQerrorMessage", &pq.errorMessage) && Take(library, "PQntuples", &pq.rows) &&
        Take(library, "PQgetvalue", &pq.value) && Take(library, "PQgetisnull", &pq.isNull) &&
        Take(library, "PQsocket", &pq.socket) && Take(library, "PQclear", &pq.clear);
    return complete ? &pq : nullptr;
  }();
  return loaded;
}

PGconn* Handle(const QSqlDatabase& db) { return static_cast<PGconn*>(LibpqHandle(db)); }

// The ConnectionError type is what makes ConnectionLost answer true for it. libpq ends its
// messages with a line break, which simplified() removes.
QSqlError Lost(const QString& text) {
  return QSqlError(QString(), text.simplified(), QSqlError::ConnectionError);
}
#endif

// Without libpq's header (a build without it): the Qt call, cut by the
// stall guard at the deadline.
CallAnswer CallThroughQt(const QSqlDatabase& db, const QString& sql, const QStringList& parameters,
                         CallClock::time_point deadline) {
  CallAnswer answer;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CallClock::now());
  // A deadline already past gives a negative `left`; the guard still gets 1 ms.
  const StallGuard guard(db, std::max(left, std::chrono::milliseconds(1)));
  QSqlQuery query(db);
  QString qtSql = sql;
  // Highest number first, since "$1" is also the start of "$10": going upwards would turn "$10"
  // into "?0". Qt binds by position, so `sql` must name each parameter once and in rising order.
  for (qsizetype n = parameters.size(); n >= 1; --n)
    qtSql.replace(QStringLiteral("$%1").arg(n), QStringLiteral("?"));
  query.prepare(qtSql);
  for (const QString& parameter : parameters) query.addBindValue(parameter);
  if (query.exec() && query.next()) {
    answer.answered = true;
    answer.value = query.value(0).toString();
  } else {
    answer.error = query.lastError();
  }
  return answer;
}

}  // namespace

CallAnswer CallServer(const QSqlDatabase& db, const QString& sql, const QStringList& parameters,
                      CallClock::time_point deadline,
                      const std::function<void(CallClock::time_point& deadline)>& meanwhile) {
#ifdef ZORBAN_HAVE_LIBPQ
  const Libpq* pq = Loaded();
  PGconn* connection = Handle(db);
  if (!pq || !connection) return CallThroughQt(db, sql, parameters, deadline);
  // From here on the connection must have no other command under way, or libpq refuses the send.
  CallAnswer answer;
  const QByteArray statement = sql.toUtf8();
  std::vector<QByteArray> texts;
  std::vector<const char*> values;
  for (const QString& parameter : parameters) texts.push_back(parameter.toUtf8());
  // `values` holds bare pointers into `texts`, which therefore has to stay unchanged until the
  // send. A null QString arrives as an empty text, not as SQL NULL.
  for (const QByteArray& text : texts) values.push_back(text.constData());
  // No types are given, so the server infers them; no lengths are needed for text values, and the
  // last 0 asks for the result as text.
  if (!pq->sendQueryParams(connection, statement.constData(), static_cast<int>(values.size()),
                           nullptr, values.data(), nullptr, nullptr, 0)) {
    answer.error = Lost(QString::fromUtf8(pq->errorMessage(connection)));
    return answer;
  }
  const int socket = pq->socket(connection);
  while (pq->isBusy(connection)) {
    // Runs before the time left is worked out, so a deadline it brings forward counts in this same
    // round. The change stays within this call, as `deadline` is a copy.
    if (meanwhile) meanwhile(deadline);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CallClock::now());
    // The cast drops fractions: with 0.9 ms left the count is 0 and the wait ends.
    if (left.count() <= 0) {
      // The server said nothing in time: the connection is given up.
      platform::ShutdownSocket(socket);
      // getResult waits while a result is outstanding, so the socket has to be shut before the
      // results are drained here.
      pq->consumeInput(connection);
      while (PGresult* result = pq->getResult(connection)) pq->clear(result);
      answer.error = Lost(QStringLiteral("сервер не ответил"));
      return answer;
    }
    // Waits at most one slice: 5 ms with 200 ms left, 3 ms with 3 ms left.
    const int ready =
        platform::PollSocket(socket, false, static_cast<int>(std::min(left, kSlice).count()));
    if (ready != 0 && !pq->consumeInput(connection)) {
      // The message is copied before the drain, as further libpq calls may replace it.
      answer.error = Lost(QString::fromUtf8(pq->errorMessage(connection)));
      while (PGresult* result = pq->getResult(connection)) pq->clear(result);
      return answer;
    }
  }
  bool first = true;
  // libpq takes no new command until getResult has returned null, so the loop runs to the end even
  // though the first result alone decides the answer.
  while (PGresult* result = pq->getResult(connection)) {
    if (first) {
      first = false;
      // A statement without rows counts as not answered, so `sql` has to return at least one. An
      // SQL NULL counts as answered, with `value` left empty.
      if (pq->resultStatus(result) == PGRES_TUPLES_OK && pq->rows(result) > 0) {
        answer.answered = true;
        if (!pq->isNull(result, 0, 0)) answer.value = QString::fromUtf8(pq->value(result, 0, 0));
      } else {
        // Either field may be null. Both point into `result`, so they are copied into the error
        // before it is cleared.
        const char* state = pq->errorField(result, PG_DIAG_SQLSTATE);
        const char* message = pq->errorField(result, PG_DIAG_MESSAGE_PRIMARY);
        // The SQLSTATE goes in as the native code, which ConnectionLost reads: 57P01 still counts
        // as a lost connection despite the StatementError type, while 42501 does not.
        answer.error = QSqlError(
            QString(),
            QString::fromUtf8(message ? message : pq->errorMessage(connection)).simplified(),
            QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
      }
    }
    pq->clear(result);
  }
  // No result came at all, so the failure is put down to the connection.
  if (first) answer.error = Lost(QString::fromUtf8(pq->errorMessage(connection)));
  return answer;
#else
  // The Qt call blocks, so `meanwhile` gets its one turn, and its chance to shorten the deadline,
  // beforehand.
  if (meanwhile) meanwhile(deadline);
  return CallThroughQt(db, sql, parameters, deadline);
#endif
}

}  // namespace classroom
