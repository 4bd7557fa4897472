#include "classroom/registrationlock.h"

#include "classroom/serverconnection.h"
#include "classroom/serverreasons.h"
#include "classroom/stallguard.h"
#include "platform/connectionname.h"

#include <QSqlError>
#include <QSqlQuery>

#ifdef ZORBAN_HAVE_LIBPQ
#include <libpq-fe.h>

#include "platform/osfacilities.h"

#include <cerrno>
#include <vector>
#endif

namespace classroom {

namespace {

// One number for the whole classroom: "ZORB" in ASCII.
constexpr qint64 kRegistrationLockKey = 0x5A4F5242;

QString UnreachableFault(const QString& reason) {
  return QStringLiteral(
             "Нет связи с сервером класса (%1).\nНомер сейчас не выдается, чтобы два "
             "компьютера не получили один номер. Проверьте связь с сервером и повторите "
             "регистрацию.")
      .arg(reason);
}

const QString kTurnFault = QStringLiteral(
    "Регистрацию сейчас ведет другой компьютер класса.\nПопробуйте повторить попытку.");

#ifdef ZORBAN_HAVE_LIBPQ
using Clock = std::chrono::steady_clock;

}  // namespace

// libpq is not linked (it would load with every start of the program): a
// registration with a server loads it, as the Qt driver does.
struct Libpq {
  decltype(&PQconnectStartParams) connectStart = nullptr;
  decltype(&PQconnectPoll) connectPoll = nullptr;
  decltype(&PQstatus) status = nullptr;
  decltype(&PQsocket) socket = nullptr;
  decltype(&PQerrorMessage) errorMessage = nullptr;
  decltype(&PQfinish) finish = nullptr;
  decltype(&PQsendQueryParams) sendQueryParams = nullptr;
  decltype(&PQisBusy) isBusy = nullptr;
  decltype(&PQconsumeInput) consumeInput = nullptr;
  decltype(&PQgetResult) getResult = nullptr;
  decltype(&PQresultStatus) resultStatus = nullptr;
  decltype(&PQresultErrorField) resultErrorField = nullptr;
  decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
  decltype(&PQclear) clear = nullptr;
};

namespace {

template <typename Function>
bool Take(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(platform::LibrarySymbol(library, name));
  return *function != nullptr;
}

// nullptr when libpq is not installed.
const Libpq* LoadLibpq() {
  static const Libpq* const loaded = []() -> const Libpq* {
    void* library = platform::OpenLibrary("libpq.so.5", "libpq.dll");
    if (!library) return nullptr;
    static Libpq pq;
    const bool complete = Take(library, "PQconnectStartParams", &pq.connectStart) &&
                          Take(library, "PQconnectPoll", &pq.connectPoll) &&
                          Take(library, "PQstatus", &pq.status) &&
                          Take(library, "PQsocket", &pq.socket) &&
                          Take(library, "PQerrorMessage", &pq.errorMessage) &&
                          Take(library, "PQfinish", &pq.finish) &&
                          Take(library, "PQsendQueryParams", &pq.sendQueryParams) &&
                          Take(library, "PQisBusy", &pq.isBusy) &&
                          Take(library, "PQconsumeInput", &pq.consumeInput) &&
                          Take(library, "PQgetResult", &pq.getResult) &&
                          Take(library, "PQresultStatus", &pq.resultStatus) &&
                          Take(library, "PQresultErrorField", &pq.resultErrorField) &&
                          Take(library, "PQresultErrorMessage", &pq.resultErrorMessage) &&
                          Take(library, "PQclear", &pq.clear);
    return complete ? &pq : nullptr;
  }();
  return loaded;
}

QString LibpqReason(const Libpq& pq, PGconn* connection) {
  const QString text = QString::fromUtf8(pq.errorMessage(connection)).simplified();
  return text.isEmpty() ? QStringLiteral("сервер не отвечает") : ServerFailureReason(text, {});
}

// Waits until the socket is ready for `events`; false once `deadline` passes.
bool AwaitSocket(int socket, bool forWriting, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || socket < 0) return false;
    const int ready = platform::PollSocket(socket, forWriting, static_cast<int>(left) + 1);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// A connection of libpq's own, made without blocking so that a server that
// swallows the traffic costs no more than `deadline`; nullptr with the
// reason otherwise. The server gives up a turn that does not come in time.
PGconn* Connect(const Libpq& pq, const ServerSettings& settings, Clock::time_point deadline,
                QString* reason) {
  std::vector<std::pair<QByteArray, QByteArray>> parameters = ConnectionParameters(settings);
  for (auto& [key, value] : parameters)
    if (key == "options")
      value += QByteArray(" -clock_timeout=") +
               QByteArray::number(static_cast<qint64>(kRegistrationTurnLimit.count()));
  std::vector<const char*> keys;
  std::vector<const char*> values;
  for (const auto& [key, value] : parameters) {
    keys.push_back(key.constData());
    values.push_back(value.constData());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* connection = pq.connectStart(keys.data(), values.data(), 0);
  if (!connection) {
    *reason = QStringLiteral("нет памяти");
    return nullptr;
  }
  PostgresPollingStatusType state =
      pq.status(connection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
  while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
    const bool forWriting = state != PGRES_POLLING_READING;
    if (!AwaitSocket(pq.socket(connection), forWriting, deadline)) {
      *reason = QStringLiteral("сервер не ответил");
      pq.finish(connection);
      return nullptr;
    }
    state = pq.connectPoll(connection);
  }
  if (state == PGRES_POLLING_OK) return connection;
  *reason = LibpqReason(pq, connection);
  pq.finish(connection);
  return nullptr;
}

enum class Turn { Held, NotCome, Lost };

Turn TakeTurn(const Libpq& pq, PGconn* connection, Clock::time_point deadline, QString* reason) {
  const QByteArray key = QByteArray::number(kRegistrationLockKey);
  const char* values[] = {key.constData()};
  if (!pq.sendQueryParams(connection, "SELECT pg_advisory_lock($1::bigint)", 1, nullptr, values,
                          nullptr, nullptr, 0)) {
    *reason = LibpqReason(pq, connection);
    return Turn::Lost;
  }
  while (pq.isBusy(connection)) {
    if (!AwaitSocket(pq.socket(connection), false, deadline)) {
      *reason = QStringLiteral("сервер не ответил");
      return Turn::Lost;
    }
    if (!pq.consumeInput(connection)) {
      *reason = LibpqReason(pq, connection);
      return Turn::Lost;
    }
  }
  Turn turn = Turn::Lost;
  while (PGresult* result = pq.getResult(connection)) {
    if (pq.resultStatus(result) == PGRES_TUPLES_OK) {
      turn = Turn::Held;
    } else {
      // 55P03: lock_timeout, another PC holds the turn.
      const char* state = pq.resultErrorField(result, PG_DIAG_SQLSTATE);
      turn = state && qstrcmp(state, "55P03") == 0 ? Turn::NotCome : Turn::Lost;
      *reason = ServerFailureReason(QString::fromUtf8(pq.resultErrorMessage(result)),
                                    state ? QString::fromLatin1(state) : QString());
    }
    pq.clear(result);
  }
  return turn;
}
#endif

}  // namespace

RegistrationLock::RegistrationLock(const ServerSettings& settings, TurnConnection connection) {
  if (!settings.configured()) return;
  if (!settings.refusal.isEmpty()) {
    fault_ = UnreachableFault(settings.refusal);
    return;
  }
#ifdef ZORBAN_HAVE_LIBPQ
  const Libpq* pq = connection == TurnConnection::Own ? LoadLibpq() : nullptr;
  if (pq) {
    takeWithLibpq(*pq, settings);
    return;
  }
#endif
  takeWithQt(settings);
}

#ifdef ZORBAN_HAVE_LIBPQ
void RegistrationLock::takeWithLibpq(const Libpq& pq, const ServerSettings& settings) {
  QString reason;
  PGconn* connection = Connect(pq, settings, Clock::now() + kRegistrationContactLimit, &reason);
  if (!connection) {
    fault_ = UnreachableFault(reason);
    return;
  }
  connection_ = connection;
  // A little past the server's own limit: a server that answered the
  // connection but then says nothing.
  switch (TakeTurn(pq, connection,
                   Clock::now() + kRegistrationTurnLimit + kRegistrationContactLimit, &reason)) {
    case Turn::Held:
      held_ = true;
      break;
    case Turn::NotCome:
      fault_ = kTurnFault;
      break;
    case Turn::Lost:
      fault_ = UnreachableFault(reason);
      break;
  }
}
#endif

// On a Qt connection: the connection bounded by the driver's timeout, the
// turn by the server's and the stall guard.
void RegistrationLock::takeWithQt(const ServerSettings& settings) {
  connectionName_ = platform::UniqueConnectionName(QStringLiteral("registration-lock"));
  QSqlError error;
  if (!OpenServerConnection(settings, connectionName_, &error)) {
    fault_ = UnreachableFault(ServerFaultReason(error));
    return;
  }
  const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  // A server that answered the connection but then says nothing.
  const StallGuard guard(db, kRegistrationTurnLimit + kRegistrationContactLimit);
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("SET lock_timeout = %1").arg(kRegistrationTurnLimit.count()))) {
    fault_ = UnreachableFault(ServerFaultReason(query.lastError()));
    return;
  }
  query.prepare(QStringLiteral("SELECT pg_advisory_lock(?)"));
  query.addBindValue(kRegistrationLockKey);
  held_ = query.exec();
  if (!held_)
    fault_ = query.lastError().nativeErrorCode() == QLatin1String("55P03")
                 ? kTurnFault
                 : UnreachableFault(ServerFaultReason(query.lastError()));
}

RegistrationLock::~RegistrationLock() {
#ifdef ZORBAN_HAVE_LIBPQ
  // The session's end gives the turn back; an unlock sent first would wait
  // for a server that may have gone silent.
  if (connection_) LoadLibpq()->finish(static_cast<PGconn*>(connection_));
#endif
  if (connectionName_.isEmpty()) return;
  QSqlDatabase::database(connectionName_, false).close();
  QSqlDatabase::removeDatabase(connectionName_);
}

}  // namespace classroom
