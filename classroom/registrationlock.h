#pragma once
// With a classroom server, registrations on all the PCs take turns: the
// lock is a PostgreSQL advisory lock held on a connection of its own for
// as long as the guard lives, and the server drops it by itself when the
// PC holding it goes away.

#include "classroom/serversettings.h"

#include <QString>

namespace classroom {

class RegistrationLock {
 public:
  // Waits for the lock when `settings` name a server; does nothing
  // otherwise.
  explicit RegistrationLock(const ServerSettings& settings);
  ~RegistrationLock();
  RegistrationLock(const RegistrationLock&) = delete;
  RegistrationLock& operator=(const RegistrationLock&) = delete;

  bool held() const { return held_; }
  // Why a configured server's lock could not be taken; empty otherwise.
  const QString& fault() const { return fault_; }

 private:
  QString connectionName_;
  bool held_ = false;
  QString fault_;
};

}  // namespace classroom
