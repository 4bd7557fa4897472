// A registration killed at any moment loses no number: the next one hands
// out the first number without a name. A child process registers in a loop
// on a scratch tree and is killed at random moments (the seed is printed;
// ZORBAN_KILL_SEED repeats a run).

#include "tests/support/contentfixture.h"
#include "users/registration.h"

#include <QByteArray>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKills = 100;

// Starts the registering child with its standard output on a pipe and
// returns once it is ready.
pid_t StartRegistering(const QString& root) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const QByteArray rootArg = root.toLocal8Bit();
  char* const args[] = {const_cast<char*>(ZORBAN_REGISTER_LOOP), const_cast<char*>(rootArg.data()),
                        nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, ZORBAN_REGISTER_LOOP, &actions, nullptr, args, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char ready = 0;
  if (pid > 0 && ::read(out[0], &ready, 1) != 1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ::close(out[0]);
  return pid;
}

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
    const pid_t child = StartRegistering(tree.root());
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
