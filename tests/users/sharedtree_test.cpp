// Two programs on one content tree (two PCs sharing a folder): the lock of
// the user files keeps their registrations apart, and a log-in keeps the
// number it accepted whatever the other one stores meanwhile.

#include "platform/filemodes.h"
#include "progress/progresshub.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/tools/printers.h"
#include "tests/users/registeringchild.h"
#include "users/userfiles.h"
#include "users/userfileslock.h"

#include <QAction>
#include <QSet>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/wait.h>
#endif

namespace {

using namespace std::chrono_literals;

#ifndef Q_OS_WIN
int Finish(pid_t pid) {
  int status = -1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

TEST(SharedTree, TwoProgramsRegisteringAtOnceGetDistinctNumbersAndKeepEveryName) {
  ZORBAN_POSIX_ONLY("child programs started with posix_spawn");
#ifndef Q_OS_WIN
  constexpr int kEach = 30;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    testing_support::ContentTree tree;
    tree.writeUserFiles();
    // The second starts while the first still registers.
    const pid_t a = users_tests::StartRegistering(tree.root(), {QString::number(kEach), "А"});
    const pid_t b = users_tests::StartRegistering(tree.root(), {QString::number(kEach), "Б"});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);

    const QStringList names = tree.readLines("Base/spisok.000");
    ASSERT_EQ(names.size(), 1 + 2 * kEach) << names.join(", ").toStdString();
    QSet<QString> expected;
    for (int i = 0; i < kEach; ++i)
      expected << QStringLiteral("А %1").arg(i) << QStringLiteral("Б %1").arg(i);
    EXPECT_EQ(QSet<QString>(names.begin() + 1, names.end()), expected);
    EXPECT_EQ(tree.readInts("Base/nomer.000").value(1), 2 * kEach);
  }
#endif
}

TEST(SharedTree, TheLockIsTheTreesAndWaitsOnlyAsLongAsAsked) {
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  {
    const auto held = users::UserFilesLock::Take();
    ASSERT_TRUE(held);
    EXPECT_FALSE(users::UserFilesLock::Take(0ms));
    EXPECT_EQ(tree.platform().boxTexts(),
              QStringList{"Файлы пользователей заняты другой программой (Base/users.lock).\n"
                          "Попробуйте повторить попытку."});
  }
  EXPECT_TRUE(users::UserFilesLock::Take(0ms));
  // A tree that takes no lock file still registers and logs in.
  QFile::setPermissions(tree.path("Base"), QFile::ReadOwner | QFile::ExeOwner);
  tree.remove("Base/users.lock");
  EXPECT_TRUE(users::UserFilesLock::Take(0ms));
  QFile::setPermissions(tree.path("Base"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The lock file one account makes, every account of a shared tree takes.
TEST(SharedTree, TheLockFileMadeInASharedBaseIsGroupWritable) {
  ZORBAN_POSIX_ONLY("file modes");
  const testing_support::Umask mask(022);
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  for (const unsigned base : {0755u, 02775u}) {
    ASSERT_EQ(platform::SetModeOf(tree.path("Base"), base), QString());
    tree.remove("Base/users.lock");
    ASSERT_TRUE(users::UserFilesLock::Take(0ms));
    EXPECT_EQ(platform::StatusOf(tree.path("Base/users.lock")).mode, base == 0755u ? 0644u : 0664u)
        << std::oct << base;
  }
}

// Learner A types his number; while he types his password another program
// on the tree logs B in and stores B's number. A is still logged in as A,
// and no lock is held while a dialog waits for the learner.
TEST(SharedTree, ALogInKeepsTheNumberItAccepted) {
  testing_support::ClearSettings();
  testing_support::ContentTree tree;
  tree.writeLines("Base/settings.ini", {"[General]", "PasswordMultiplier=37", "PasswordAddend=11"});
  tree.writeUserFiles({"Администратор", "Алексеев А", "Борисов Б"}, 0, 2);
  auto window = std::make_unique<TRalver>();
  const QString passwordOfA = QString::number(UserPassword(1)).rightJustified(2, '0');
  bool freeWhileTyping = true;
  auto& dialogs = tree.platform().dialogs;
  dialogs.push_back([&](QDialog& shown) {
    freeWhileTyping &= users::UserFilesLock::Take(0ms).has_value();
    return testing_support::TypeIntoLogin("1")(shown);
  });
  dialogs.push_back([&](QDialog& shown) {
    freeWhileTyping &= users::UserFilesLock::Take(0ms).has_value();
    tree.writeNumbers(2, 2);  // the other program's log-in of B
    return testing_support::TypeIntoLogin(passwordOfA)(shown);
  });
  window->Ver1->trigger();
  EXPECT_TRUE(freeWhileTyping);
  ASSERT_TRUE(window->Progress->learner().has_value())
      << tree.platform().boxTexts().join('\n').toStdString();
  EXPECT_EQ(window->Progress->learner()->number, 1);
  EXPECT_EQ(window->Progress->learner()->name, "Алексеев А");
  window.reset();
  testing_support::ClearSettings();
}

}  // namespace
