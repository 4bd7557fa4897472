#pragma once
// What main() does before the main window: the command line, the content
// tree, the platform on it.

#include <QString>

#include <optional>

namespace shell {

// Prints the usage or the version for --help and --version, which need no
// display; the exit status then, nullopt to go on.
std::optional<int> AnswerWithoutWindow(int argc, char** argv);

struct Start {
  std::optional<int> exitCode;  // the program must not start: the status to exit with
  QString notice;               // for the status bar, once
  bool quitAfterStart = false;
};

// After the application object exists: reads the options, decides the
// content tree (making the per-user copy if need be) and installs the
// desktop platform on it. A refused command line exits 2.
Start PrepareStart();

}  // namespace shell
