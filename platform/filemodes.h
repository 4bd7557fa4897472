#pragma once
// The modes of what the program makes in a content tree, and the owner
// group and mode bits that `zorban-content share` sets.
//
// A tree that several OS accounts of one PC study on has its folders owned
// by one group, writable for it and setgid (`zorban-content share TREE
// GROUP`): a file made there takes the folder's group from the kernel, and
// the program gives it group read and write, so that the next account can
// write the progress store, take the lock and replace the files. A file in a
// folder its group may not write (a per-user copy, a home folder) keeps the
// mode the umask gave, as it always has: there is nobody to share it with.
// Nothing is ever made writable for others.
//
// On Windows a folder's access list decides who may write what is made in
// it: the modes are left alone there and the group calls say they cannot.

#include <QFileDevice>
#include <QString>

#include <optional>

namespace platform {

// Whether the folder's group may write in it.
bool IsGroupWritableFolder(const QString& folder);

// The mode for a file made in `folder` with the mode `made`: group read and
// write added when the folder is group-writable, never write for others.
QFileDevice::Permissions NewFileMode(const QString& folder, QFileDevice::Permissions made);

// Gives the file just made at `path` the mode NewFileMode picks for its
// folder from the mode it has now. Every writer that makes a file in the
// tree calls it (or sets NewFileMode itself); a replaced file keeps its
// mode instead.
void SetNewFileMode(const QString& path);

// POSIX mode bits, as the share tool reads and sets them.
inline constexpr unsigned kModeSetGroupId = 02000;
inline constexpr unsigned kModeSticky = 01000;
inline constexpr unsigned kModeGroupRead = 0040;
inline constexpr unsigned kModeGroupWrite = 0020;
inline constexpr unsigned kModeGroupExecute = 0010;
inline constexpr unsigned kModeOthersWrite = 0002;
inline constexpr unsigned kModeAnyWrite = 0222;

enum class EntryKind { Missing, Folder, File, Link, Other };

struct EntryStatus {
  EntryKind kind = EntryKind::Missing;
  unsigned mode = 0;  // the permission bits with setuid, setgid and sticky
  unsigned owner = 0;
  unsigned group = 0;
};

// The entry itself, never what a link names.
EntryStatus StatusOf(const QString& path);

// The id of the group named `name`; nothing when the system has none.
std::optional<unsigned> GroupIdOf(const QString& name);
// The group's name, or its number when it has none.
QString GroupNameOf(unsigned group);

// Change the entry's group / permission bits; an empty text on success,
// else why not (in Russian).
QString SetGroupOf(const QString& path, unsigned group);
QString SetModeOf(const QString& path, unsigned mode);

}  // namespace platform
