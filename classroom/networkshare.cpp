#include "classroom/networkshare.h"

#include <QDir>
#include <QFileInfo>

#include "platform/osfacilities.h"

namespace classroom {

namespace {

// From linux/magic.h and the file systems' own headers.
constexpr unsigned long kNetworkTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB (smbfs)
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2 (the kernel's smb3 client)
    0x5346414F,  // AFS (OpenAFS)
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x564C,      // NCP (NetWare)
    0x01021997,  // 9P (shares of virtual machines)
    0x00C36400,  // Ceph
    0x013111A8,  // IBRIX
    0x65735546,  // FUSE, as sshfs and GlusterFS mount
};

}  // namespace

bool IsNetworkFileSystemType(long type) {
  const auto value = static_cast<unsigned long>(type) & 0xFFFFFFFFul;
  for (unsigned long network : kNetworkTypes)
    if (value == network) return true;
  return false;
}

bool IsOnNetworkFileSystem(const QString& folder) {
  QString path = QFileInfo(folder).absoluteFilePath();
  while (!path.isEmpty() && !QFileInfo::exists(path)) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) break;
    path = parent;
  }
  if (platform::IsRemoteDrive(path)) return true;
  const std::optional<long> type = platform::FileSystemType(path);
  return type && IsNetworkFileSystemType(*type);
}

}  // namespace classroom
