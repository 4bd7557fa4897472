#include "tools/zorban-content/classroomsetup.h"

#include "classroom/serverconnection.h"
#include "progress/progressstore.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace content_tool {

namespace {

const QString kCheckConnection = QStringLiteral("zorban-content-check");

// Runs a query of one value; nullopt with `error` set when it fails.
std::optional<QVariant> Value(const QSqlDatabase& db, const QString& sql, QString* error) {
  QSqlQuery query(db);
  if (!query.exec(sql) || !query.next()) {
    *error = query.lastError().text().simplified();
    return std::nullopt;
  }
  return query.value(0);
}

void CheckOpenConnection(const QSqlDatabase& db, ClassroomReport& report) {
  QString error;
  const auto ssl = Value(db,
                         QStringLiteral("SELECT COALESCE((SELECT ssl FROM pg_stat_ssl"
                                        " WHERE pid = pg_backend_pid()), false)"),
                         &error);
  report.lines << (ssl && ssl->toBool() ? QStringLiteral("connection: encrypted (TLS)")
                                        : QStringLiteral("connection: NOT encrypted"));
  const auto version = Value(db, QStringLiteral("SELECT MAX(version) FROM schema_version"), &error);
  if (!version) {
    report.lines << QStringLiteral("schema: none; run \"zorban-content classroom init\"");
    return;
  }
  const int found = version->toInt();
  if (found > progress::kSchemaVersion) {
    report.lines << QStringLiteral(
                        "schema: version %1, newer than this program's %2: the PCs "
                        "only read")
                        .arg(found)
                        .arg(progress::kSchemaVersion);
    return;
  }
  if (found < progress::kSchemaVersion) {
    report.lines << QStringLiteral("schema: version %1; the first PC upgrades it to %2")
                        .arg(found)
                        .arg(progress::kSchemaVersion);
  } else {
    report.lines << QStringLiteral("schema: version %1").arg(found);
  }
  const auto learners =
      Value(db, QStringLiteral("SELECT COUNT(*) FROM learners WHERE number <> 0"), &error);
  const auto answers = Value(db, QStringLiteral("SELECT COUNT(*) FROM answers"), &error);
  if (!learners || !answers) {
    report.lines << QStringLiteral("store: cannot be read: %1").arg(error);
    return;
  }
  report.lines << QStringLiteral("store: %1 learners, %2 answers")
                      .arg(learners->toLongLong())
                      .arg(answers->toLongLong());
  const auto writable =
      Value(db, QStringLiteral("SELECT has_table_privilege('answers', 'INSERT')"), &error);
  if (!writable || !writable->toBool()) {
    report.lines << QStringLiteral("store: the role may not write answers");
    return;
  }
  report.ok = true;
}

}  // namespace

classroom::ServerSettings ClassroomServerFromArguments(QStringList args, QString* error) {
  classroom::ServerSettings server;
  QStringList positional;
  struct Override {
    const char* option;
    QString value;
  };
  std::vector<Override> overrides;
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    if (arg.startsWith(QLatin1String("--"))) {
      if (args.isEmpty()) {
        *error = QStringLiteral("%1 needs a value").arg(arg);
        return {};
      }
      overrides.push_back({nullptr, args.takeFirst()});
      overrides.back().option = arg == QLatin1String("--host")       ? "host"
                                : arg == QLatin1String("--port")     ? "port"
                                : arg == QLatin1String("--database") ? "database"
                                : arg == QLatin1String("--user")     ? "user"
                                : arg == QLatin1String("--sslmode")  ? "sslmode"
                                                                     : nullptr;
      if (!overrides.back().option) {
        *error = QStringLiteral("unknown option %1").arg(arg);
        return {};
      }
    } else {
      positional << arg;
    }
  }
  if (positional.size() > 1) {
    *error = QStringLiteral("one content tree at most");
    return {};
  }
  QString source = QStringLiteral("options");
  if (!positional.isEmpty()) {
    source = QDir(positional.first()).filePath(QStringLiteral("Base/settings.ini"));
    server = classroom::ReadServerSettings(source);
    if (!overrides.empty()) source += QStringLiteral(" + options");
  }
  for (const Override& o : overrides) {
    const QLatin1String option(o.option);
    if (option == QLatin1String("host")) server.host = o.value;
    if (option == QLatin1String("port")) server.port = o.value.toInt();
    if (option == QLatin1String("database")) server.database = o.value;
    if (option == QLatin1String("user")) server.user = o.value;
    if (option == QLatin1String("sslmode")) server.sslMode = o.value;
  }
  server.refusal = classroom::SettingsRefusal(server, source);
  if (!server.refusal.isEmpty())
    *error = server.refusal;
  else if (!server.configured())
    *error = QStringLiteral(
        "no server: give --host or a content tree "
        "whose Base/settings.ini has [Classroom]");
  return server;
}

ClassroomReport InitClassroom(const classroom::ServerSettings& server) {
  ClassroomReport report;
  // The store prepares the server exactly as the first PC would.
  QTemporaryDir scratch;
  progress::StoreLocation location;
  location.server = server;
  location.outboxPath = scratch.filePath(QStringLiteral("outbox.sqlite"));
  progress::ProgressStore store(location);
  store.open();
  if (store.offline()) {
    report.lines << QStringLiteral("%1: %2").arg(server.describe(), store.offlineReason());
    return report;
  }
  if (!store.canWrite()) {
    report.lines << QStringLiteral("%1: %2").arg(server.describe(), store.fault());
    return report;
  }
  report.lines << QStringLiteral("%1: schema version %2 ready")
                      .arg(server.describe())
                      .arg(store.fileVersion());
  report.ok = true;
  return report;
}

ClassroomReport CheckClassroom(const classroom::ServerSettings& server) {
  ClassroomReport report;
  report.lines << QStringLiteral("server: %1").arg(server.describe());
  QSqlError error;
  if (!classroom::OpenServerConnection(server, kCheckConnection, &error)) {
    report.lines
        << QStringLiteral("connection: refused or unreachable: %1").arg(error.text().simplified());
    report.lines << QStringLiteral("a PC would keep its answers in its outbox until this works");
  } else {
    CheckOpenConnection(QSqlDatabase::database(kCheckConnection, false), report);
  }
  QSqlDatabase::database(kCheckConnection, false).close();
  QSqlDatabase::removeDatabase(kCheckConnection);
  return report;
}

}  // namespace content_tool
