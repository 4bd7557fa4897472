#include "users/userfileslock.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/osfacilities.h"
#include "platform/platform.h"

#include <QFile>

#include <thread>
#include <utility>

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
  return platform::OpenLockFile(path, 0666);
}

}  // namespace

UserFilesLock::UserFilesLock(UserFilesLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

UserFilesLock& UserFilesLock::operator=(UserFilesLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) platform::CloseFile(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UserFilesLock::~UserFilesLock() {
  if (fd_ >= 0) platform::CloseFile(fd_);  // which lets the lock go
}

std::optional<UserFilesLock> UserFilesLock::Take(std::chrono::milliseconds wait) {
  std::optional<UserFilesLock> lock = TakeQuietly(wait);
  if (!lock)
    platform::showMessage(QStringLiteral("Ошибка"),
                          QStringLiteral("Файлы пользователей заняты другой программой "
                                         "(%1).\nПопробуйте повторить попытку.")
                              .arg(QString::fromLatin1(kUserFilesLockName)));
  return lock;
}

std::optional<UserFilesLock> UserFilesLock::TakeQuietly(std::chrono::milliseconds wait) {
  const int fd = openLockFile();
  if (fd < 0) return UserFilesLock(-1);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const platform::FileLock lock = platform::TryLockFile(fd);
    if (lock == platform::FileLock::Taken) return UserFilesLock(fd);
    // A file system without locks: as a tree without a lock file.
    if (lock == platform::FileLock::Unsupported) return UserFilesLock(fd);
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  platform::CloseFile(fd);
  return std::nullopt;
}

}  // namespace users
