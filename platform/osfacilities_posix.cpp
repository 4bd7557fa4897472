/*
 * Answers the portable calls with Linux ones and reports failure by value: a null pointer, -1, an
 * empty optional or an error code. For a lock, OpenLockFile gives the descriptor, TryLockFile
 * locks it, and CloseFile ends both.
 */
#include "platform/osfacilities.h"

#include "platform/filemodes.h"

#include <QFile>

#include <cerrno>
#include <filesystem>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

void* OpenLibrary(const char* posixName, const char*) {
  return dlopen(posixName, RTLD_NOW | RTLD_LOCAL);
}

void* LoadedLibrary(const char* posixName, const char*) {
  // Even without loading, a successful dlopen adds a reference, which CloseLibrary gives back.
  return dlopen(posixName, RTLD_NOW | RTLD_NOLOAD);
}

void* LibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

const int kOpenBinary = 0;

int OpenLockFile(const QString& path, int mode) {
  const QByteArray name = QFile::encodeName(path);
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(name.constData(), O_RDWR | flags);
  if (fd < 0 && errno == ENOENT) {
    // O_EXCL makes sure that only the process that created the file sets its mode. Losing that
    // race leaves fd at -1, and the next open takes the winner's file.
    fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | flags, mode);
    // Made here: the other accounts of a shared tree take it too.
    if (fd >= 0) SetNewFileMode(path);
  }
  if (fd < 0) fd = ::open(name.constData(), O_RDWR | flags);  // made meanwhile by another
  // An account without write permission can still lock, since flock accepts a read-only
  // descriptor.
  if (fd < 0) fd = ::open(name.constData(), O_RDONLY | flags);
  return fd;
}

FileLock TryLockFile(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock::Taken;
    // A signal is no answer about the lock, so the call is repeated.
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? FileLock::Busy : FileLock::Unsupported;
  }
}

void CloseFile(int fd) { ::close(fd); }

std::error_code MoveFileOver(const QString& from, const QString& to) {
  std::error_code error;
  // A rename between file systems fails with an error; nothing is copied.
  std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                          std::filesystem::path(to.toStdU16String()), error);
  return error;
}

std::optional<std::pair<quint64, quint64>> RegularFileIdentity(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return std::pair<quint64, quint64>(info.st_dev, info.st_ino);
}

const quint64 kNoFileSizeLimit = RLIM_INFINITY;

std::optional<quint64> FileSizeLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return std::nullopt;
  return static_cast<quint64>(limit.rlim_cur);
}

std::optional<long> FileSystemType(const QString& path) {
  struct statfs info {};
  if (::statfs(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return static_cast<long>(info.f_type);
}

bool IsRemoteDrive(const QString&) { return false; }

// Unlike close, this keeps the descriptor number taken, so a waiting thread cannot meet a reused
// one.
void ShutdownSocket(int socket) { ::shutdown(socket, SHUT_RDWR); }

bool SocketShutDown(int) { return false; }

int PollSocket(int socket, bool forWriting, int timeoutMs) {
  pollfd watched{socket, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  // Errors and hang-ups count as ready too; the following read or write reveals them.
  return ::poll(&watched, 1, timeoutMs);
}

}  // namespace platform
