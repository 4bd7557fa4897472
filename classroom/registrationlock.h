#pragma once
// With a classroom server, registrations on all the PCs take turns: the
// lock is a PostgreSQL advisory lock held on a connection of its own for
// as long as the guard lives, and the server drops it by itself when the
// PC holding it goes away.
//
// Taking it is bounded: a server that does not answer within a moment,
// or a turn that does not come, leaves the lock not held with the reason,
// and the registration is refused rather than run without its turn (two
// PCs could hand out one number).

#include "classroom/serversettings.h"

#include <QString>

#include <chrono>

namespace classroom {

struct Libpq;

// How long a registration waits for the server to answer at all, and for
// its turn once it does.
inline constexpr std::chrono::milliseconds kRegistrationContactLimit{1500};
inline constexpr std::chrono::milliseconds kRegistrationTurnLimit{3000};

// Where the turn is held: on a libpq connection of the lock's own (bounded
// without blocking, for a caller that may not wait), or on a Qt connection
// the registration's server steps then run on as well (on a thread of
// their own), one connection instead of two.
enum class TurnConnection { Own, Shared };

class RegistrationLock {
 public:
  // Waits for the lock (within the limits above) when `settings` name a
  // server; does nothing otherwise.
  explicit RegistrationLock(const ServerSettings& settings,
                            TurnConnection connection = TurnConnection::Own);
  ~RegistrationLock();
  RegistrationLock(const RegistrationLock&) = delete;
  RegistrationLock& operator=(const RegistrationLock&) = delete;

  // False without a server, and when the turn was not had.
  bool held() const { return held_; }
  // A server is configured but the turn was not had: the registration must
  // not go on. fault() then says why, for the box.
  bool refused() const { return !fault_.isEmpty(); }
  // Why a configured server's lock could not be taken (Russian, a whole
  // sentence for the box); empty otherwise.
  const QString& fault() const { return fault_; }
  // The open Qt connection the turn is held on (TurnConnection::Shared);
  // it lives as long as the lock.
  const QString& connectionName() const { return connectionName_; }

 private:
  void takeWithLibpq(const Libpq& pq, const ServerSettings& settings);
  void takeWithQt(const ServerSettings& settings);

  void* connection_ = nullptr;  // libpq's PGconn, or the Qt connection's name below
  QString connectionName_;
  bool held_ = false;
  QString fault_;
};

}  // namespace classroom
