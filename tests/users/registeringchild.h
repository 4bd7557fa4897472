#pragma once
// Starts zorban-register-loop, the child program that registers learners on
// a scratch tree, for the tests that kill it or run two at once.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#ifndef Q_OS_WIN
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace users_tests {

// The child registering on `root` (with `more` after it: a count and a
// prefix), its standard output on a pipe; returns once it has written its
// ready byte, or -1 (a child that died before that is reaped).
inline pid_t StartRegistering(const QString& root, const QStringList& more = {}) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<QByteArray> texts{ZORBAN_REGISTER_LOOP, root.toLocal8Bit()};
  for (const QString& argument : more) texts.push_back(argument.toLocal8Bit());
  std::vector<char*> args;
  for (QByteArray& text : texts) args.push_back(text.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, ZORBAN_REGISTER_LOOP, &actions, nullptr, args.data(), environ) != 0)
    pid = -1;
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

}  // namespace users_tests
#endif
