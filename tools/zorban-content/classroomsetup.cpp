#include "tools/zorban-content/classroomsetup.h"

#include "classroom/serverconnection.h"
#include "classroom/serverlearners.h"
#include "platform/platform.h"
#include "progress/progressstore.h"

#include "classroom/storewrites.h"
#include "desk/serverdesk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace content_tool {

namespace {

const QString kCheckConnection = QStringLiteral("zorban-content-check");
const QString kInitConnection = QStringLiteral("zorban-content-init");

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
    report.lines << QStringLiteral(
                        "schema: version %1; \"zorban-content classroom init\" upgrades it to %2")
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
      Value(db,
            QStringLiteral("SELECT has_table_privilege('answers', 'INSERT') OR"
                           " COALESCE(has_function_privilege(to_regprocedure('%1'), 'EXECUTE'),"
                           " false)")
                .arg(classroom::StoreWriteSignature(classroom::StoreWrite::Answer)),
            &error);
  if (!writable || !writable->toBool()) {
    report.lines << QStringLiteral("store: the role may not write answers");
    return;
  }
  report.ok = true;
}

QByteArray Hmac(const QByteArray& key, const QByteArray& message) {
  return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// The tables a learner's windows read; answer_receipts is not among them.
// The instructor's desk (groups, homework) shows in the learners' windows.
const char* const kLearnerReads =
    "learners, answers, question_progress, finished_sets, question_memory, starred_questions,"
    " marathon_runs, memory_weights, schema_version, learner_names, learner_groups, homework";

// Roles are the cluster's, not the database's: another database's set-up
// may be making them at the same moment.
QString CreateRoleOnce(const char* role) {
  return QStringLiteral(
             "DO $$ BEGIN CREATE ROLE %1 LOGIN NOINHERIT;"
             " EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$")
      .arg(QLatin1String(role));
}

QStringList RoleStatements() {
  const QString learner = QLatin1String(kLearnerRole);
  const QString instructor = QLatin1String(kInstructorRole);
  QStringList statements{
      CreateRoleOnce(kLearnerRole),
      CreateRoleOnce(kInstructorRole),
      // Nobody but the owner makes objects here, not even temporary ones.
      QStringLiteral("REVOKE ALL ON SCHEMA public FROM PUBLIC"),
      QStringLiteral("DO $$ BEGIN EXECUTE format("
                     "'REVOKE CREATE, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());"
                     " EXECUTE format('GRANT CONNECT ON DATABASE %I TO %s, %s',"
                     " current_database(), '%1', '%2'); END $$")
          .arg(learner, instructor),
      QStringLiteral("GRANT USAGE ON SCHEMA public TO %1, %2").arg(learner, instructor),
      QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC, %1, %2")
          .arg(learner, instructor),
      QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC, %1, %2")
          .arg(learner, instructor),
      QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC, %1, %2")
          .arg(learner, instructor),
      QStringLiteral("GRANT SELECT ON %1 TO %2").arg(QLatin1String(kLearnerReads), learner),
      // SELECT on a counter lets the driver read the id just added
      // (lastval), never move it.
      QStringLiteral("GRANT SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(learner),
      QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2")
          .arg(classroom::StoreWriteSignatures().join(u", "), learner),
      // The learner numbers the registrations take.
      QStringLiteral("GRANT EXECUTE ON FUNCTION zorban_take_learner_number(),"
                     " zorban_give_back_learner_number(INTEGER),"
                     " zorban_name_learner(INTEGER, TEXT, BIGINT) TO %1")
          .arg(learner),
      QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(instructor),
      // The instructor's desk: groups and homework, through the owner's
      // functions, by the instructor's role alone.
      QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2")
          .arg(desk::ServerDeskSignatures().join(u", "), instructor),
  };
  return statements;
}

bool RunAll(const QSqlDatabase& db, const QStringList& statements, QString* error) {
  QSqlQuery query(db);
  for (const QString& statement : statements)
    if (!query.exec(statement)) {
      *error = query.lastError().text().simplified();
      return false;
    }
  return true;
}

// ALTER ROLE updates the cluster's row of the role, which another
// database's set-up may be updating at once ("tuple concurrently updated").
bool SetRolePassword(const QSqlDatabase& db, const QString& verifier, QString* error) {
  for (int attempt = 0; attempt < 5; ++attempt)
    if (RunAll(db,
               {QStringLiteral("ALTER ROLE %1 PASSWORD '%2'")
                    .arg(QLatin1String(kInstructorRole), verifier)},
               error))
      return true;
  return false;
}

}  // namespace

std::optional<QString> ReadNewPassword(QString* error) {
  platform::Platform& system = platform::current();
  const std::optional<QString> first =
      system.readHiddenLine(QStringLiteral("instructor's password for %1: ").arg(kInstructorRole));
  const std::optional<QString> second = system.readHiddenLine(QStringLiteral("again: "));
  if (!first || first->isEmpty()) {
    *error = QStringLiteral("the password is empty");
    return std::nullopt;
  }
  if (!second || *first != *second) {
    *error = QStringLiteral("the two passwords differ");
    return std::nullopt;
  }
  return first;
}

QString ScramVerifier(const QString& password, const QByteArray& salt, int iterations) {
  // SASLprep, as far as it matters for a typed password: compatibility
  // forms folded.
  const QByteArray key = password.normalized(QString::NormalizationForm_KC).toUtf8();
  QByteArray block = Hmac(key, salt + QByteArray::fromHex("00000001"));
  QByteArray salted = block;
  for (int i = 1; i < iterations; ++i) {
    block = Hmac(key, block);
    for (int j = 0; j < salted.size(); ++j) salted[j] = static_cast<char>(salted[j] ^ block[j]);
  }
  const QByteArray clientKey = Hmac(salted, "Client Key");
  const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
  const QByteArray serverKey = Hmac(salted, "Server Key");
  return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
           QString::fromLatin1(serverKey.toBase64()));
}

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
  QString source = QStringLiteral("параметрах команды");
  if (!positional.isEmpty()) {
    source = QDir(positional.first()).filePath(QStringLiteral("Base/settings.ini"));
    server = classroom::ReadServerSettings(source);
    if (!overrides.empty()) source += QStringLiteral("» и «параметрах команды");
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

ClassroomReport InitClassroom(const classroom::ServerSettings& server,
                              const std::optional<QString>& instructorPassword) {
  ClassroomReport report;
  {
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
  }
  QString error;
  bool ok = false;
  {
    QSqlError openError;
    if (!classroom::OpenServerConnection(server, kInitConnection, &openError)) {
      error = openError.text().simplified();
    } else {
      const QSqlDatabase db = QSqlDatabase::database(kInitConnection, false);
      QByteArray salt(16, '\0');
      QRandomGenerator::system()->generate(salt.begin(), salt.end());
      ok = RunAll(db, RoleStatements(), &error) &&
           (!instructorPassword ||
            SetRolePassword(db, ScramVerifier(*instructorPassword, salt), &error));
    }
    QSqlDatabase::database(kInitConnection, false).close();
  }
  QSqlDatabase::removeDatabase(kInitConnection);
  if (!ok) {
    report.lines << QStringLiteral("roles: %1").arg(error);
    return report;
  }
  report.lines << QStringLiteral(
                      "roles: %1 (the PCs: adds rows through functions, reads the "
                      "store), %2 (the report: reads, sets groups and homework)%3")
                      .arg(QLatin1String(kLearnerRole), QLatin1String(kInstructorRole),
                           instructorPassword ? QStringLiteral("; instructor's password set")
                                              : QStringLiteral("; instructor's password kept"));
  report.ok = true;
  return report;
}

ClassroomReport CheckClassroom(const classroom::ServerSettings& server) {
  ClassroomReport report;
  report.lines << QStringLiteral("server: %1").arg(server.describe());
  QSqlError error;
  if (!classroom::OpenServerConnection(server, kCheckConnection, &error)) {
    // The reason the PCs give, and libpq's own words for whoever looks
    // after the server.
    report.lines << QStringLiteral("connection: refused or unreachable: %1")
                        .arg(classroom::ServerFaultReason(error));
    report.lines << QStringLiteral("libpq: %1").arg(error.text().simplified());
    report.lines << QStringLiteral("a PC would keep its answers in its outbox until this works");
  } else {
    CheckOpenConnection(QSqlDatabase::database(kCheckConnection, false), report);
  }
  QSqlDatabase::database(kCheckConnection, false).close();
  QSqlDatabase::removeDatabase(kCheckConnection);
  if (report.ok) {
    // As a PC's registration asks, before it would take a number.
    const classroom::ServerNumbering numbering(server);
    report.ok = numbering.refusal().isEmpty();
    report.lines << (report.ok
                         ? QStringLiteral("registration: the server hands out the numbers")
                         : QStringLiteral("registration: refused: %1").arg(numbering.refusal()));
  }
  return report;
}

}  // namespace content_tool
