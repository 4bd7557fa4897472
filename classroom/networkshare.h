#pragma once
// Whether a folder lies on a network file system. SQLite's WAL needs memory
// shared between the programs using the file, which PCs sharing a network
// folder do not have, and network locks are not reliable: such a tree's
// store uses a rollback journal instead.

#include <QString>

namespace classroom {

// True for the statfs f_type of NFS, SMB/CIFS and the other network file
// systems a school may mount.
bool IsNetworkFileSystemType(long type);
// True when `folder` (or its nearest existing parent) is on one.
bool IsOnNetworkFileSystem(const QString& folder);

}  // namespace classroom
