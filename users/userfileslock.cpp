#include "users/userfileslock.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/filemodes.h"
#include "platform/platform.h"

#include <QFile>

#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace users {
namespace {

// The lock file, made when it is missing; -1 when the tree takes none. Never
// through a link, and never blocking on something that is no file.
int openLockFile() {
  QString path;
  try {
    path = platform::ResolveContentPath(ProgramDir(), QString::fromLatin1(kUserFilesLockName));
  } catch (const platform::ContentError&) {
    return -1;
  }
  const QByteArray name = QFile::encodeName(path);
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(name.constData(), O_RDWR | flags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | flags, 0666);
    // Made here: the other accounts of a shared tree take it too.
    if (fd >= 0) platform::SetNewFileMode(path);
  }
  if (fd < 0) fd = ::open(name.constData(), O_RDWR | flags);  // made meanwhile by another
  if (fd < 0) fd = ::open(name.constData(), O_RDONLY | flags);
  return fd;
}

}  // namespace

UserFilesLock::UserFilesLock(UserFilesLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

UserFilesLock& UserFilesLock::operator=(UserFilesLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UserFilesLock::~UserFilesLock() {
  if (fd_ >= 0) ::close(fd_);  // which lets the lock go
}

std::optional<UserFilesLock> UserFilesLock::Take(std::chrono::milliseconds wait) {
  const int fd = openLockFile();
  if (fd < 0) return UserFilesLock(-1);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return UserFilesLock(fd);
    if (errno == EINTR) continue;
    // A file system without flock: as a tree without a lock file.
    if (errno != EWOULDBLOCK) return UserFilesLock(fd);
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(fd);
  platform::showMessage(QStringLiteral("Ошибка"),
                        QStringLiteral("Файлы пользователей заняты другой программой "
                                       "(%1).\nПопробуйте повторить попытку.")
                            .arg(QString::fromLatin1(kUserFilesLockName)));
  return std::nullopt;
}

}  // namespace users
