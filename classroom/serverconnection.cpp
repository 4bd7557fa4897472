#include "classroom/serverconnection.h"

#include "classroom/serverreasons.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#ifdef ZORBAN_HAVE_LIBPQ
#include "platform/osfacilities.h"

#include <libpq-fe.h>
#endif

namespace classroom {

namespace {

QStringList OptionList(const ServerSettings& settings) {
  // The keep-alives and the user timeout notice a peer that went silent;
  // a stalled answer is cut by the stall guard.
  QStringList options{
      QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds),
      QStringLiteral("keepalives_idle=5"),
      QStringLiteral("keepalives_interval=2"),
      QStringLiteral("keepalives_count=2"),
      QStringLiteral("tcp_user_timeout=5000"),
      QStringLiteral("application_name=zorban"),
      QStringLiteral("options=-cclient_min_messages=warning"),
  };
  // Qt hands these on unquoted: only values SettingsRefusal let through
  // get here.
  const QString sslMode = EffectiveSslMode(settings);
  if (!sslMode.isEmpty()) options << QStringLiteral("sslmode=%1").arg(sslMode);
  // A server elsewhere proves it holds the certificate's key in the SCRAM
  // exchange too, so a relay with a certificate of its own learns nothing.
  if (sslMode == QLatin1String("verify-full") && !IsLoopbackHost(settings.host))
    options << QStringLiteral("channel_binding=require");
  if (!settings.service.isEmpty()) options << QStringLiteral("service=%1").arg(settings.service);
  return options;
}

QString ConnectOptions(const ServerSettings& settings) {
  return OptionList(settings).join(QLatin1Char(';'));
}

#ifdef ZORBAN_HAVE_LIBPQ
PGconn* Handle(const QSqlDatabase& db) { return static_cast<PGconn*>(LibpqHandle(db)); }

// libpq is not linked: its TLS and Kerberos libraries would load with every
// start of the program. A PostgreSQL handle means the Qt driver has loaded
// it, so the function is taken from there.
template <typename Function>
Function* FromLibpq(const char* name) {
  static void* const library = platform::LoadedLibrary("libpq.so.5", "libpq.dll");
  return library ? reinterpret_cast<Function*>(platform::LibrarySymbol(library, name)) : nullptr;
}

ConnStatusType StatusOf(PGconn* connection) {
  static auto* const status = FromLibpq<decltype(PQstatus)>("PQstatus");
  return status ? status(connection) : CONNECTION_OK;
}

int SocketOf(PGconn* connection) {
  static auto* const socket = FromLibpq<decltype(PQsocket)>("PQsocket");
  return socket ? socket(connection) : -1;
}
#endif

}  // namespace

void* LibpqHandle(const QSqlDatabase& db) {
  if (!db.driver()) return nullptr;
  const QVariant handle = db.driver()->handle();
  // The driver registers the handle under the struct's own name.
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
    return nullptr;
  return *static_cast<void* const*>(handle.data());
}

std::vector<std::pair<QByteArray, QByteArray>> ConnectionParameters(
    const ServerSettings& settings) {
  std::vector<std::pair<QByteArray, QByteArray>> parameters;
  const auto add = [&parameters](const char* key, const QString& value) {
    if (!value.isEmpty()) parameters.emplace_back(key, value.toUtf8());
  };
  add("host", settings.host);
  if (!settings.host.isEmpty()) add("port", QString::number(settings.port));
  add("dbname", settings.database);
  add("user", settings.user);
  for (const QString& option : OptionList(settings)) {
    const qsizetype equals = option.indexOf(QLatin1Char('='));
    parameters.emplace_back(option.left(equals).toUtf8(), option.mid(equals + 1).toUtf8());
  }
  return parameters;
}

bool OpenServerConnection(const ServerSettings& settings, const QString& name, QSqlError* error,
                          const QString& password) {
  QSqlDatabase db = QSqlDatabase::contains(name)
                        ? QSqlDatabase::database(name, false)
                        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
  if (!db.isValid()) {
    if (error)
      *error = QSqlError(QStringLiteral("QPSQL"),
                         QStringLiteral("драйвер PostgreSQL для Qt не установлен"),
                         QSqlError::ConnectionError);
    return false;
  }
  db.close();
  if (!settings.refusal.isEmpty()) {
    if (error) *error = QSqlError(QString(), settings.refusal, QSqlError::ConnectionError);
    return false;
  }
  db.setHostName(settings.host);
  db.setPort(settings.port);
  db.setDatabaseName(settings.database);
  db.setUserName(settings.user);
  db.setPassword(password);
  db.setConnectOptions(ConnectOptions(settings));
  if (db.open()) return true;
  if (error) *error = db.lastError();
  return false;
}

bool ConnectionBroken(const QSqlDatabase& db) {
  if (!db.isOpen()) return true;
#ifdef ZORBAN_HAVE_LIBPQ
  if (PGconn* connection = Handle(db); connection && StatusOf(connection) == CONNECTION_BAD)
    return true;
#endif
  // The stall guard's shutdown, which Windows' libpq does not count as lost.
  return platform::SocketShutDown(ConnectionSocket(db));
}

bool ConnectionLost(const QSqlDatabase& db, const QSqlError& error) {
  if (ConnectionBroken(db) || error.type() == QSqlError::ConnectionError) return true;
  // 08: connection exceptions; 57P01..03: the server shutting down or
  // starting up.
  const QString state = error.nativeErrorCode();
  if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) return true;
  return state.isEmpty() && error.type() != QSqlError::NoError;
}

QString ServerFaultReason(const QSqlError& error) { return ServerFailureReason(error); }

int ConnectionSocket(const QSqlDatabase& db) {
#ifdef ZORBAN_HAVE_LIBPQ
  if (PGconn* connection = Handle(db)) return SocketOf(connection);
#else
  Q_UNUSED(db);
#endif
  return -1;
}

}  // namespace classroom
