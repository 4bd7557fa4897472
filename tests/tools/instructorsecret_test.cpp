// zorban-content set-instructor-password through the tool's own function:
// the platform says who runs it and types the lines.
#include "tools/zorban-content/instructorsecret.h"

#include "instructor/passwordhash.h"
#include "instructor/systemsecret.h"
#include "platform/testplatform.h"
#include "tests/tools/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both passwords are longer than the minimum of eight characters and hold Cyrillic letters, the
// second also spaces, so these have to survive typing and hashing.
const QString kPassword = QStringLiteral("Учитель-2026");
const QString kNewPassword = QStringLiteral("новый пароль 2027");

// The status starts at -1, which no case expects, so a value never set cannot pass for a result.
struct CommandRun {
  int status = -1;
  QString out;
  QString err;
};

// The streams write into the struct's own strings, so the messages for the user and the errors can
// be checked apart.
CommandRun RunCommand(const QStringList& args) {
  CommandRun run;
  QTextStream out(&run.out);
  QTextStream err(&run.err);
  run.status = content_tool::SetInstructorPassword(args, out, err);
  return run;
}

class SetInstructorPassword : public ::testing::Test {
 protected:
  // The folders etc/zorban do not exist yet in the temporary folder, so the command has to create
  // them when it writes the secret.
  void SetUp() override { system->instructorSecret = dir.path() + "/etc/zorban/instructor"; }
  QString path() const { return dir.path() + "/etc/zorban/instructor"; }

  QTemporaryDir dir;
  platform::ScopedTestPlatform system;
};

TEST_F(SetInstructorPassword, SetsAndResetsThePasswordTypedTwice) {
  system->administrator = true;
  // The first round sets a password where there is none, the second replaces it.
  for (const QString& password : {kPassword, kNewPassword}) {
    SCOPED_TRACE(password.toStdString());
    // Prompts pile up in the test platform; without this the second round would see four instead
    // of two.
    system->prompts.clear();
    system->typedLines = {password, password};
    const CommandRun run = RunCommand({});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QDir::toNativeSeparators(path()))) << run.out.toStdString();
    EXPECT_EQ(system->prompts, (QStringList{"Новый пароль преподавателя: ", "Повторите пароль: "}));
    const std::optional<QString> hash = instructor::ReadSystemSecret(path());
    ASSERT_TRUE(hash);
    // The file holds a hash, so the typed password is matched against it and not compared as text.
    EXPECT_TRUE(instructor::PasswordMatches(password, *hash));
#ifndef Q_OS_WIN  // there the folder's access list, made by the installer, decides
    // The owner may read and write, everyone else only read. The User flags stand for whoever runs
    // the test, who is the owner here.
    EXPECT_EQ(QFileInfo(path()).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadUser | QFile::WriteUser |
                                                   QFile::ReadGroup | QFile::ReadOther);
#endif
  }
  // After the second round the first password must no longer open anything.
  EXPECT_FALSE(instructor::PasswordMatches(kPassword, *instructor::ReadSystemSecret(path())));
}

TEST_F(SetInstructorPassword, RefusesAndKeepsTheOldPassword) {
  system->administrator = true;
  system->typedLines = {kPassword, kPassword};
  // A password has to be in place first; its bytes are what every refusal below must leave alone.
  ASSERT_EQ(RunCommand({}).status, 0);
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  file.close();
  struct Case {
    const char* name;
    QStringList args;
    bool administrator;
    QStringList typed;
    int status;
    QString says;
  };
  // Each case breaks one condition and keeps the others in order, so the message shows which check
  // refused. An argument gives status 2, the rest 1. "1234567" is seven characters, one short. In
  // "not repeated" the input ends at the second prompt, which is told apart from a repetition that
  // differs.
  const Case cases[] = {
      {"the password as an argument",
       {kNewPassword},
       true,
       {kNewPassword, kNewPassword},
       2,
       "не принимает аргументов"},
      {"not run as root",
       {},
       false,
       {kNewPassword, kNewPassword},
       1,
       instructor::kSetSecretCommand},
      {"nothing typed", {}, true, {}, 1, "пароль не введен"},
      {"too short", {}, true, {"1234567", "1234567"}, 1, "не короче 8 символов"},
      {"not repeated", {}, true, {kNewPassword}, 1, "пароль не повторен"},
      {"repeated otherwise", {}, true, {kNewPassword, kNewPassword + "!"}, 1, "не совпадают"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    system->administrator = c.administrator;
    // Replaces the whole queue, so lines that a refused run never read do not reach the next case.
    system->typedLines = {c.typed.begin(), c.typed.end()};
    const CommandRun run = RunCommand(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // Opened anew for each case, so the comparison starts at the first byte and reads what is at
    // the path now.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
    file.close();
  }
}

}  // namespace
