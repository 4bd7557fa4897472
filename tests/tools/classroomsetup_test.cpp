#include "tools/zorban-content/classroomsetup.h"
#include "platform/testplatform.h"
#include "progress/schemaupgrade.h"
#include "tests/support/contentfixture.h"
#include "tests/support/testserver.h"

#include <gtest/gtest.h>

namespace {

using namespace content_tool;

TEST(ClassroomSetup, TheServerComesFromTheTreeWithTheOptionsOverIt) {
  testing_support::ContentTree tree;
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  {QStringLiteral("[Classroom]"), QStringLiteral("Host=school"),
                   QStringLiteral("Database=zorban"), QStringLiteral("User=teacher")});
  const struct {
    QStringList args;
    const char* describe;  // empty: refused
  } cases[] = {
      {{tree.root()}, "teacher@school:5432/zorban"},
      {{QStringLiteral("--port"), QStringLiteral("6000"), tree.root()},
       "teacher@school:6000/zorban"},
      {{QStringLiteral("--host"), QStringLiteral("h"), QStringLiteral("--database"),
        QStringLiteral("d"), QStringLiteral("--user"), QStringLiteral("u")},
       "u@h:5432/d"},
      {{}, ""},
      {{QStringLiteral("--host")}, ""},
      {{QStringLiteral("--colour"), QStringLiteral("red"), tree.root()}, ""},
      {{QStringLiteral("--sslmode"), QStringLiteral("disable hostaddr=127.0.0.2"), tree.root()},
       ""},
      {{QStringLiteral("--user"), QStringLiteral("u'"), tree.root()}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString error;
    const classroom::ServerSettings server = ClassroomServerFromArguments(c.args, &error);
    if (*c.describe) {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      EXPECT_EQ(server.describe(), QString::fromLatin1(c.describe));
    } else {
      EXPECT_FALSE(error.isEmpty());
    }
  }
}

TEST(ClassroomSetup, InitCreatesTheSchemaAndCheckSaysWhatAPCWouldSee) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  const ClassroomReport before = CheckClassroom(database.settings());
  EXPECT_FALSE(before.ok);
  EXPECT_TRUE(before.lines.join('\n').contains("schema: none"))
      << before.lines.join('\n').toStdString();

  const ClassroomReport init = InitClassroom(database.settings());
  ASSERT_TRUE(init.ok) << init.lines.join('\n').toStdString();
  const ClassroomReport after = CheckClassroom(database.settings());
  EXPECT_TRUE(after.ok) << after.lines.join('\n').toStdString();
  EXPECT_TRUE(
      after.lines.contains(QStringLiteral("schema: version %1").arg(progress::kSchemaVersion)));
  EXPECT_TRUE(after.lines.contains("store: 0 learners, 0 answers"));
  EXPECT_TRUE(after.lines.contains("connection: NOT encrypted"));
  EXPECT_TRUE(after.lines.contains("registration: the server hands out the numbers"));

  // The PCs' role sees the same and may write, through the functions.
  classroom::ServerSettings learner = database.settings();
  learner.user = QLatin1String(kLearnerRole);
  const ClassroomReport asLearner = CheckClassroom(learner);
  EXPECT_TRUE(asLearner.ok) << asLearner.lines.join('\n').toStdString();

  classroom::ServerSettings refused = database.settings();
  refused.user = QStringLiteral("no_such_role");
  const ClassroomReport denied = CheckClassroom(refused);
  EXPECT_FALSE(denied.ok);
  EXPECT_TRUE(denied.lines.join('\n').contains(QStringLiteral("нет роли «no_such_role»")))
      << denied.lines.join('\n').toStdString();
  EXPECT_FALSE(InitClassroom(refused).ok);
}

TEST(ClassroomSetup, TheInstructorsPasswordIsTypedTwiceTheSame) {
  const struct {
    const char* input;
    const char* password;  // nullptr: refused
  } cases[] = {
      {"пароль учителя\nпароль учителя\n", "пароль учителя"},
      {"пароль учителя\nпароль\n", nullptr},
      {"\n\n", nullptr},
      {"только раз\n", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    platform::ScopedTestPlatform system;
    for (const QString& line : QString::fromUtf8(c.input).split(QLatin1Char('\n')))
      system->typedLines.push_back(line);
    system->typedLines.pop_back();  // what follows the last line's end
    QString error;
    const std::optional<QString> password = ReadNewPassword(&error);
    const QString prompts = system->prompts.join(QLatin1Char(' '));
    if (c.password) {
      EXPECT_EQ(password, QString::fromUtf8(c.password)) << error.toStdString();
    } else {
      EXPECT_FALSE(password);
      EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(prompts.contains(QStringLiteral("учител"))) << "the password is never echoed";
  }
}

// The verifier PostgreSQL keeps for RFC 7677's password and salt.
TEST(ClassroomSetup, TheVerifierIsPostgresqlsScram) {
  EXPECT_EQ(
      ScramVerifier(QStringLiteral("pencil"), QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==")),
      QStringLiteral("SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$"
                     "WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY=:"
                     "wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU="));
}

}  // namespace
