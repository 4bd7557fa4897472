#pragma once
// Content paths. Every path of the content tree is ProgramDir followed by a
// relative path written with "\" or "/" in any letter case ("\FILE\" and
// "\file\", "Base\" and "/base/"). On a case-sensitive file system each is
// mapped to the one existing entry of that name, component by component.

#include <QString>

// The content tree's root, without a trailing separator: the one root every
// reader and writer of the tree uses, the tree the installed platform was
// started on (Platform::programDir). Read only: a test installs a platform
// on its own tree.
QString ProgramDir();

namespace platform {

// Resolves `relative` under `root`. Existing components are matched without
// regard to letter case; the first component that does not exist, and all
// after it, are kept as written, so a file to be created lands in the
// existing folder of that name. Components "." and ".." are refused with
// ContentError: a content path never leaves its tree, and neither does
// one whose symbolic links, resolved, lead outside the real tree (for
// reading and for writing alike).
QString ResolveContentPath(const QString& root, const QString& relative);

// True when `path`, its symbolic links resolved, lies in the real tree
// `root` (a path still to be created: its existing folder).
bool IsInsideTree(const QString& root, const QString& path);

// ResolveContentPath(ProgramDir, relative).
QString ContentPath(const QString& relative);

// True when `name` is a plain file name: not empty, no separator, no "..",
// nothing but what a picture or page name needs.
bool IsSafeFileName(const QString& name);

}  // namespace platform
