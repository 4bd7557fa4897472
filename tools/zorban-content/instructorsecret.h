#pragma once
// zorban-content set-instructor-password: the computer's administrator sets
// the instructor's password, or resets a forgotten one, in the system's
// file outside every content tree (instructor/systemsecret.h). The password
// is asked twice through the platform (the terminal with the echo off, or
// two lines of the standard input when that is no terminal), never taken
// from the command line; only root (an administrator) may set it.

#include <QStringList>
#include <QTextStream>

namespace content_tool {

// Runs the command with the arguments after its name; its messages go to
// `out` and `err`. Returns the exit status: 0 set, 1 refused or failed, 2 a
// wrong use.
int SetInstructorPassword(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace content_tool
