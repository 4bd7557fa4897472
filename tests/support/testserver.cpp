#include "tests/support/testserver.h"

#include "classroom/serverconnection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace testing_support {

namespace {

// Unique on the server: Wine numbers its processes anew for each prefix, so
// the process id alone repeats a name a crashed run left behind.
QString NewName(const char* prefix) {
  static std::atomic<int> counter{0};
  static const quint32 run = QRandomGenerator::system()->generate();
  return QStringLiteral("%1_%2_%3_%4")
      .arg(QLatin1String(prefix))
      .arg(QCoreApplication::applicationPid())
      .arg(run, 8, 16, QLatin1Char('0'))
      .arg(++counter);
}

}  // namespace

std::optional<classroom::ServerSettings> TestServer() {
  const QString spec = qEnvironmentVariable("ZORBAN_TEST_PG");
  if (spec.isEmpty()) return std::nullopt;
  const classroom::ServerSettings settings = classroom::ParseServerSpec(spec);
  if (!settings.configured()) return std::nullopt;
  return settings;
}

QString RunOnServer(const classroom::ServerSettings& settings, const QString& sql) {
  const QString name = NewName("test_admin");
  QString error;
  {
    QSqlError openError;
    if (!classroom::OpenServerConnection(settings, name, &openError)) {
      error = openError.text();
    } else {
      QSqlQuery query(QSqlDatabase::database(name, false));
      if (!query.exec(sql)) error = query.lastError().text();
    }
    QSqlDatabase::database(name, false).close();
  }
  QSqlDatabase::removeDatabase(name);
  return error;
}

ScratchDatabase::ScratchDatabase() {
  const auto server = TestServer();
  if (!server) return;
  settings_ = *server;
  settings_.database = NewName("scratch");
  valid_ =
      RunOnServer(*server, QStringLiteral("CREATE DATABASE %1").arg(settings_.database)).isEmpty();
}

ScratchDatabase::~ScratchDatabase() {
  if (!valid_) return;
  auto server = TestServer();
  RunOnServer(*server,
              QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(settings_.database));
}

QString TestServerScript() {
  return QStringLiteral(ZORBAN_SOURCE_DIR "/scripts/pg-test-server.sh");
}

QStringList ClassroomSection(const classroom::ServerSettings& server, int port) {
  return {QStringLiteral("[Classroom]"), QStringLiteral("Host=") + server.host,
          QStringLiteral("Port=%1").arg(port != 0 ? port : server.port),
          QStringLiteral("Database=") + server.database, QStringLiteral("User=") + server.user};
}

}  // namespace testing_support
