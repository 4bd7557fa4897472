#pragma once
// Which content tree the program works on.
//
// - A tree named with --content DIR (or, failing that, ZORBAN_CONTENT) is
//   used as it is: one tree shared by every account of a classroom PC.
// - A tree beside the executable (a program run from its build) is used as
//   it is while it can be written.
// - Otherwise the tree the installation shipped (share/zorban under the
//   prefix, found from the executable, so an unpacked package works where it
//   lies) is never written: the learner works on a per-user copy, made on
//   first start. A package's files are the package manager's, and an upgrade
//   would replace what learners had written there.
// The per-user copy takes pages of a newer installation at later starts;
// the learners' files and an imported copy are never replaced.

#include <QString>
#include <QStringList>

namespace platform {

struct ContentRequest {
  QString executableDir;
  QString option;       // --content DIR; empty when not given
  QString environment;  // ZORBAN_CONTENT; empty when not set
  QString perUserDir;   // where a per-user copy lives (the application data location)
};

struct ContentLocation {
  QString root;    // the tree to work on; empty when error is set
  QString notice;  // to say once in the status bar: the per-user copy was just made
  QString error;   // why the program cannot start; nothing was created
};

// True when `dir` holds the folders "Base" and "FILE" (in any letter case).
bool IsContentTree(const QString& dir);

// The tree an installation ships: beside the executable, else
// share/zorban beside the executable's bin folder; empty when neither is a
// content tree.
QString ShippedContentTree(const QString& executableDir);

// Files of a tree that belong to the learners (names, numbers, records,
// leaderboard) and the installation's password rule, relative and in lower
// case: a refresh of a per-user copy never replaces them.
const QStringList& LearnersFiles();

// Decides the tree and, when the rules call for it, makes or refreshes the
// per-user copy.
ContentLocation LocateContent(const ContentRequest& request);

}  // namespace platform
