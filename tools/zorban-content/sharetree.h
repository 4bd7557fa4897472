#pragma once
// One content tree for several OS accounts of a PC: every entry owned by
// one group, which may write every file and folder; folders setgid, so that
// what an account makes there takes the group, and the program gives it
// group write (platform/filemodes.h). Nothing is left writable for others,
// and a file that carries no write bit at all (marked read-only, as the
// program honours) stays read-only. Folders lose the sticky bit, which lets
// only a file's owner replace it. Links are left alone, never followed.

#include <QString>
#include <QStringList>

namespace content_tool {

struct ShareReport {
  QStringList lines;  // what was fixed, what could not be, then a summary
  bool ok = false;    // every entry is as a shared tree needs
};

// Gives the tree `root` to `group` and checks the result. A group the
// system does not know, or a folder that is no content tree, changes
// nothing and is said in the only line.
ShareReport ShareTree(const QString& root, const QString& group);

// Only says what ShareTree would fix, for the group of the tree's root.
ShareReport CheckSharedTree(const QString& root);

}  // namespace content_tool
