#pragma once
// The program's command line:
//
//   zorban [--content DIR] [--help] [--version]
//
// Qt's own options (-platform, -style, ...) are taken by QApplication
// before these are read.

#include <QString>
#include <QStringList>

namespace shell {

struct StartOptions {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  QString contentDir;           // --content DIR
  bool quitAfterStart = false;  // hidden: quit once the main window has shown (checks of a package)
  QString problem;              // why the command line is refused
};

// Reads the arguments after the program name. --help wins over everything,
// then --version, then the first problem.
StartOptions ParseStartOptions(const QStringList& arguments);

// The text --help prints.
QString UsageText();

}  // namespace shell
