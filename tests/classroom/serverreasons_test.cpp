// What a PC says when its classroom server fails: each failure of a real
// server reads as its own reason in Russian, names the server as a server,
// and carries none of libpq's English.

#include "classroom/serverreasons.h"
#include "classroom/serverconnection.h"
#include "classroom/serverlearners.h"
#include "progress/schemaupgrade.h"
#include "tests/classroom/droppingproxy.h"
#include "tests/classroom/learnerpc.h"
#include "tests/support/testserver.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

using classroom::ServerSettings;

// InitClassroom sets this password below; the wrong-password case depends on sending a different
// text.
const QString kInstructor = QStringLiteral("пароль учителя");

// The reason a connection with `settings` (and `password`, when given)
// fails with; empty when it opens.
QString ConnectionReason(const ServerSettings& settings, const QString& password = QString()) {
  // One fixed name serves each call, so calls must not overlap; the removal at the end frees the
  // name for the next case.
  const QString name = QStringLiteral("reasons-test");
  QString reason;
  {
    // The inner block ends the life of everything that touches the connection before
    // removeDatabase(), which Qt wants called with no handle or query left on that name.
    QSqlError error;
    if (!classroom::OpenServerConnection(settings, name, &error, password))
      reason = classroom::ServerFaultReason(error);
    // The `false` asks for the handle without opening it; by default database() would try once
    // more to open a connection that has just failed.
    QSqlDatabase::database(name, false).close();
  }
  QSqlDatabase::removeDatabase(name);
  return reason;
}

// libpq's and the server's own words, which must not reach a learner.
void ExpectNoEnglish(const QString& reason) {
  // Compared without regard to case, so «Connection to» counts as well as «connection to».
  for (const char* word : {"failed", "FATAL", "does not", "denied", "timeout", "connection to"})
    EXPECT_FALSE(reason.contains(QLatin1String(word), Qt::CaseInsensitive)) << reason.toStdString();
  // This comparison does regard case: a reason that starts by calling the server a file fails,
  // while «в файле паролей» inside a sentence passes.
  EXPECT_FALSE(reason.contains(QStringLiteral("Файл"))) << reason.toStdString();
}

// Each case copies the owner's working settings and spoils what its failure needs, so the reason
// can come from that change alone. A case that does not fail returns an empty reason, which the
// contains() check then reports.
TEST(ServerReasons, EachFailureOfARealServerReadsAsItsReason) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  ASSERT_TRUE(content_tool::InitClassroom(database.settings(), kInstructor).ok);
  const ServerSettings owner = database.settings();
  // For host localhost and port 5432 this gives «сервер класса localhost:5432».
  const QString server = QStringLiteral("сервер класса %1:%2").arg(owner.host).arg(owner.port);
  classroom_testing::DroppingProxy silent(owner.port);
  silent.setDropping(true);
  // libpq takes its default root certificate path from this variable. With no file there,
  // verify-full fails whether the server offers TLS or not, whatever certificate the machine's
  // user has installed.
  qputenv("PGSSLROOTCERT", "/nonexistent/root.crt");

  const struct {
    const char* what;
    // The lambdas capture locals by reference, so they must run inside this test, while `owner`
    // and `silent` still exist.
    std::function<QString()> fail;
    // A fragment to look for, not the whole sentence; several cases leave out the words around it.
    QString reason;
  } cases[] = {
      {"wrong password",
       [&] {
         ServerSettings instructor = owner;
         instructor.user = QLatin1String(classroom::kInstructorRole);
         return ConnectionReason(instructor, QStringLiteral("не тот пароль"));
       },
       QStringLiteral("%1 не принял пароль роли «zorban_instructor»").arg(server)},
      {"no database",
       [&] {
         // This reason puts the server in another grammatical case («на сервере»), so its text is
         // written out instead of being built from `server`.
         ServerSettings other = owner;
         other.database = QStringLiteral("no_such_database");
         return ConnectionReason(other);
       },
       QStringLiteral("на сервере класса %1:%2 нет базы данных «no_such_database»")
           .arg(owner.host)
           .arg(owner.port)},
      {"no role",
       [&] {
         ServerSettings other = owner;
         other.user = QStringLiteral("no_such_role");
         return ConnectionReason(other);
       },
       QStringLiteral("нет роли «no_such_role»")},
      {"refused port",
       [&] {
         ServerSettings other = owner;
         // Relies on nothing listening on port 1 of the server's host.
         other.port = 1;
         return ConnectionReason(other);
       },
       QStringLiteral("сервер класса %1:1 не принимает соединений").arg(owner.host)},
      {"TLS required, none offered or no authority's certificate",
       [&] {
         ServerSettings other = owner;
         other.sslMode = QStringLiteral("verify-full");
         return ConnectionReason(other);
       },
       QStringLiteral("(TLS)")},
      {"no right",
       [&] {
         // Here the connection opens and a statement fails, so ConnectionReason() cannot serve:
         // the reason has to come from the query's error. If the connection fails or the DELETE is
         // allowed, the reason stays empty and the case fails.
         ServerSettings learner = owner;
         learner.user = QLatin1String(classroom::kLearnerRole);
         const QString name = QStringLiteral("reasons-learner");
         QString reason;
         {
           QSqlError error;
           if (classroom::OpenServerConnection(learner, name, &error)) {
             // Declared inside the `if`, so the query is gone before the connection is closed and
             // removed.
             QSqlQuery query(QSqlDatabase::database(name, false));
             if (!query.exec(QStringLiteral("DELETE FROM answers")))
               reason = classroom::ServerFaultReason(query.lastError());
           }
           QSqlDatabase::database(name, false).close();
         }
         QSqlDatabase::removeDatabase(name);
         return reason;
       },
       QStringLiteral("у роли этого компьютера нет права")},
      {"timeout",
       [&] {
         ServerSettings other = owner;
         // The proxy was set to dropping before the table was built, so this attempt has to end by
         // running out of time.
         other.port = silent.port();
         return ConnectionReason(other);
       },
       QStringLiteral("не ответил вовремя")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString reason = c.fail();
    EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
    ExpectNoEnglish(reason);
  }
  // The variable belongs to the whole process and would otherwise reach tests that run later. The
  // loop uses EXPECT checks, so a failed case does not skip this line.
  qunsetenv("PGSSLROOTCERT");
}

TEST(ServerReasons, ANewerServerRefusesRegistrationWithItsVersion) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  const ServerSettings learner = classroom_testing::AsLearnerPC(database);
  // The assertion stops the test if the update gives an error, since the refusal below depends on
  // the raised version. One above kSchemaVersion is the smallest number that counts as newer.
  ASSERT_EQ(testing_support::RunOnServer(database.settings(),
                                         QStringLiteral("UPDATE schema_version SET version = %1")
                                             .arg(progress::kSchemaVersion + 1)),
            QString());
  const classroom::ServerNumbering numbering(learner);
  // The expected text stops right after the number, with its bracket still open, so the sentence
  // may go on after the version.
  EXPECT_TRUE(numbering.refusal().contains(
      QStringLiteral("сервер класса записан более новой версией программы (версия %1")
          .arg(progress::kSchemaVersion + 1)))
      << numbering.refusal().toStdString();
}

// No server is needed: the error text and SQLSTATE go straight to ServerFailureReason(), which
// makes it possible to try wordings that a real server would seldom give. An empty state stands
// for an error that carries no code.
TEST(ServerReasons, TextsTheTableDoesNotKnowGiveTheirCodeAndOurOwnStayAsTheyAre) {
  const struct {
    const char* text;
    const char* state;
    QString reason;
  } cases[] = {
      {"ERROR: something new happened", "XX000",
       QStringLiteral("сервер класса сообщил об ошибке (код XX000)")},
      {"", "", QStringLiteral("сервер класса не отвечает")},
      {"драйвер PostgreSQL для Qt не установлен", "",
       QStringLiteral("драйвер PostgreSQL для Qt не установлен")},
      // A refused setting names SslMode: it is no TLS failure.
      {"в «/tree/Base/settings.ini» значение SslMode должно быть одним из слов", "",
       QStringLiteral("в «/tree/Base/settings.ini» значение SslMode")},
      // A server that speaks Russian: its state still decides.
      {"ОШИБКА: нет доступа к таблице answers", "42501",
       QStringLiteral("у роли этого компьютера нет права")},
      {"connection to server at \"school\" (192.168.10.5), port 5432 failed: could not translate "
       "host name \"school\" to address",
       "", QStringLiteral("имя сервера класса «school» не найдено в сети")},
      {"fe_sendauth: no password supplied", "",
       QStringLiteral("сервер класса требует пароль, а в файле паролей")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The text is read as UTF-8 because some rows are in Russian; the state is plain ASCII.
    const QString reason =
        classroom::ServerFailureReason(QString::fromUtf8(c.text), QString::fromLatin1(c.state));
    // startsWith() is stricter than the contains() used for the real server: no foreign text may
    // come before our own words, though more may follow them.
    EXPECT_TRUE(reason.startsWith(c.reason)) << reason.toStdString();
  }
}

}  // namespace
