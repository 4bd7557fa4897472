/*
 * Decides the permissions of newly written files, and reads or changes the kind, mode and group of
 * existing entries. SetNewFileMode takes the mode a file was made with, has NewFileMode adapt it
 * to the folder, and applies the result. SetGroupOf and SetModeOf return an empty string on
 * success and a reason to show otherwise. On Windows, which has no such mode bits, the same
 * functions change nothing, and those two return a message.
 */
#include "platform/filemodes.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

#ifndef Q_OS_WIN

// stat follows links, so a link to a folder is judged by its target; a path that cannot be
// examined gives false.
bool IsGroupWritableFolder(const QString& folder) {
  struct stat status {};
  return ::stat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
         (status.st_mode & S_IWGRP) != 0;
}

// Drops writing by others and, in a group-writable folder, lets the group read and write. Made as
// 0600 in a 0770 folder gives 0660; made as 0666 in a 0755 folder gives 0664.
QFileDevice::Permissions NewFileMode(const QString& folder, QFileDevice::Permissions made) {
  QFileDevice::Permissions mode = made & ~QFileDevice::Permissions(QFileDevice::WriteOther);
  if (IsGroupWritableFolder(folder)) mode |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
  return mode;
}

void SetNewFileMode(const QString& path) {
  const QFileInfo info(path);
  // isFile() is also true for a link to a file, and setting permissions would change the link's
  // target.
  if (!info.isFile() || info.isSymLink()) return;
  const QFileDevice::Permissions made = info.permissions();
  const QFileDevice::Permissions mode = NewFileMode(info.absolutePath(), made);
  if (mode != made) QFile::setPermissions(path, mode);
}

EntryStatus StatusOf(const QString& path) {
  struct stat status {};
  // lstat describes a link itself, not its target; on failure the caller gets a default
  // EntryStatus.
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return {};
  EntryStatus entry;
  entry.kind = S_ISDIR(status.st_mode)   ? EntryKind::Folder
               : S_ISREG(status.st_mode) ? EntryKind::File
               : S_ISLNK(status.st_mode) ? EntryKind::Link
                                         : EntryKind::Other;
  // Drops the file type but keeps the set-ID and sticky bits: 042775 becomes 02775.
  entry.mode = status.st_mode & 07777;
  entry.owner = status.st_uid;
  entry.group = status.st_gid;
  return entry;
}

std::optional<unsigned> GroupIdOf(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  const QByteArray encoded = name.toLocal8Bit();
  // ERANGE means the group's entry did not fit, so the buffer doubles from 16 KiB up to 1 MiB
  // before giving up.
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  while (::getgrnam_r(encoded.constData(), &entry, buffer.data(), buffer.size(), &found) ==
             ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  // Null both for an unknown group and for a failed lookup.
  if (!found) return std::nullopt;
  return found->gr_gid;
}

QString GroupNameOf(unsigned group) {
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  while (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  // gr_name points into `buffer`, so it is copied into a QString before returning. A group without
  // a name shows as its number.
  return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(group);
}

namespace {

QString Reason(int error) {
  if (error == EPERM)
    return QStringLiteral("нет прав: это может владелец (и член группы) или администратор");
  if (error == EACCES) return QStringLiteral("нет доступа к папке");
  if (error == EROFS) return QStringLiteral("файловая система только для чтения");
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString SetGroupOf(const QString& path, unsigned group) {
  // Owner -1 leaves the owner unchanged, and a link's own group is set, not its target's. The
  // system may clear a file's set-ID bits here, so set such a mode afterwards.
  if (::lchown(QFile::encodeName(path).constData(), static_cast<uid_t>(-1),
               static_cast<gid_t>(group)) == 0)
    return {};
  return Reason(errno);
}

QString SetModeOf(const QString& path, unsigned mode) {
  // Unlike lchown, chmod follows a link and changes its target.
  if (::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0) return {};
  return Reason(errno);
}

#else

bool IsGroupWritableFolder(const QString&) { return false; }

QFileDevice::Permissions NewFileMode(const QString&, QFileDevice::Permissions made) { return made; }

void SetNewFileMode(const QString&) {}

EntryStatus StatusOf(const QString& path) {
  const QFileInfo info(path);
  EntryStatus entry;
  // Tested first, since isDir() and isFile() answer for a link's target. Mode, owner and group
  // keep their defaults.
  if (info.isSymLink())
    entry.kind = EntryKind::Link;
  else if (info.isDir())
    entry.kind = EntryKind::Folder;
  else if (info.isFile())
    entry.kind = EntryKind::File;
  else if (info.exists())
    entry.kind = EntryKind::Other;
  return entry;
}

std::optional<unsigned> GroupIdOf(const QString&) { return std::nullopt; }

QString GroupNameOf(unsigned group) { return QString::number(group); }

// Never empty, so a caller sees a failure with its reason, as on other systems.
QString SetGroupOf(const QString&, unsigned) {
  return QStringLiteral("в Windows доступ задается списком прав папки");
}

QString SetModeOf(const QString&, unsigned) {
  return QStringLiteral("в Windows доступ задается списком прав папки");
}

#endif

}  // namespace platform
