// A registration killed at any moment loses no number: the next one hands
// out the first number without a name. A child process registers in a loop
// on a scratch tree and is killed at random moments (the seed is printed;
// ZORBAN_KILL_SEED repeats a run).

#include "tests/support/contentfixture.h"
#include "tests/users/registeringchild.h"
#include "users/registration.h"

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
TEST(RegistrationKillTest, NoNumberIsLostWhereverARegistrationIsCut) {
  ZORBAN_POSIX_ONLY("a child program killed with SIGKILL");
}
#else
#include <signal.h>
#include <sys/wait.h>

namespace {

constexpr int kKills = 100;

TEST(RegistrationKillTest, NoNumberIsLostWhereverARegistrationIsCut) {
  const unsigned seed = qEnvironmentVariableIsSet("ZORBAN_KILL_SEED")
                            ? qEnvironmentVariableIntValue("ZORBAN_KILL_SEED")
                            : std::random_device()();
  std::cout << "kill seed " << seed << " (ZORBAN_KILL_SEED repeats it)" << std::endl;
  RecordProperty("seed", static_cast<int>(seed));
  std::mt19937 random(seed);
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  int cutBeforeTheName = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    // Before the numbers wrap round, so that every line is a learner's.
    if (tree.readLines("Base/spisok.000").size() > 80) tree.writeUserFiles();
    const pid_t child = users_tests::StartRegistering(tree.root());
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    const QStringList names = tree.readLines("Base/spisok.000");
    // A number skipped by the registration after a kill leaves its line empty.
    for (qsizetype n = 1; n < names.size(); ++n)
      ASSERT_FALSE(names[n].isEmpty()) << "number " << n << " was lost";
    const qsizetype lines = names.size();
    const int last = tree.readInts("Base/nomer.000").value(1);
    if (last == lines) ++cutBeforeTheName;
    // Either every number handed out has its name, or the last one is
    // handed out again.
    ASSERT_TRUE(last == lines - 1 || last == lines) << "last " << last << ", lines " << lines;
    ASSERT_EQ(users::NumberToHandOut(last, lines), lines);
  }
  std::cout << cutBeforeTheName << " of " << kKills << " kills fell between the number and the name"
            << std::endl;
}

}  // namespace
#endif
