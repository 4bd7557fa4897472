#pragma once
// An exclusive lock on the user files of the content tree, so that two
// programs on one shared tree (two PCs, one folder) never interleave their
// file steps: two registrations would hand out one number and lose a name,
// a log-in would read back the number another one stored. flock(2) on
// "Base/users.lock", held while the object lives; the lock goes with the
// process, so a program that dies holds nothing.
//
// Only file steps run under it, never a dialog or a box: a holder keeps it
// for milliseconds.

#include <chrono>
#include <optional>

namespace users {

class UserFilesLock {
 public:
  UserFilesLock(UserFilesLock&& other) noexcept;
  UserFilesLock& operator=(UserFilesLock&& other) noexcept;
  UserFilesLock(const UserFilesLock&) = delete;
  ~UserFilesLock();

  // Waits up to `wait` for the lock of the tree ProgramDir. Nothing (after
  // a box that says so) when another program holds it all that time. A
  // tree whose Base folder takes no lock file (read-only) is not locked:
  // its steps go on as before, and its writes fail on their own.
  static std::optional<UserFilesLock> Take(
      std::chrono::milliseconds wait = std::chrono::milliseconds(1000));
  // The same without the box, for work nobody asked for just now (the
  // names list following the classroom server's).
  static std::optional<UserFilesLock> TakeQuietly(
      std::chrono::milliseconds wait = std::chrono::milliseconds(1000));

 private:
  explicit UserFilesLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

inline constexpr const char* kUserFilesLockName = "Base/users.lock";

}  // namespace users
