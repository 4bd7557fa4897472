#pragma once
// A server that stops answering mid-transaction (a cut cable, a proxy that
// swallows the traffic) would keep libpq waiting for as long as TCP
// allows. While a guard lives, one watcher thread shuts the connection's
// socket down once the limit passes, so the transaction fails at once and
// its answer goes to the outbox.

#include <QSqlDatabase>

#include <chrono>
#include <cstdint>

namespace classroom {

inline constexpr std::chrono::milliseconds kStallLimit{5000};

class StallGuard {
 public:
  StallGuard(const QSqlDatabase& db, std::chrono::milliseconds limit = kStallLimit);
  ~StallGuard();
  // Brings the limit forward to `limit` from now, when that is sooner (a
  // store that is closing); safe from any thread while the guard lives.
  void expireWithin(std::chrono::milliseconds limit);
  StallGuard(const StallGuard&) = delete;
  StallGuard& operator=(const StallGuard&) = delete;

 private:
  std::uint64_t ticket_ = 0;  // 0: nothing watched
};

}  // namespace classroom
