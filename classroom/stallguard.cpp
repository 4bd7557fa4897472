#include "classroom/stallguard.h"

#include "classroom/serverconnection.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/osfacilities.h"

namespace classroom {

namespace {

using Clock = std::chrono::steady_clock;

// The sockets being watched, by ticket. The socket is shut down under the
// lock, and a guard leaves the map under it too, so a socket is never
// touched after its transaction ended.
class Watcher {
 public:
  static Watcher& instance() {
    static Watcher* watcher = new Watcher;  // lives to the end of the process
    return *watcher;
  }

  std::uint64_t watch(int socket, Clock::time_point deadline) {
    std::lock_guard lock(mutex_);
    const std::uint64_t ticket = ++nextTicket_;
    watched_[ticket] = {socket, deadline};
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    changed_.notify_one();
    return ticket;
  }

  void shorten(std::uint64_t ticket, Clock::time_point deadline) {
    std::lock_guard lock(mutex_);
    const auto watched = watched_.find(ticket);
    if (watched == watched_.end() || watched->second.deadline <= deadline) return;
    watched->second.deadline = deadline;
    changed_.notify_one();
  }

  void release(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    watched_.erase(ticket);
  }

 private:
  struct Entry {
    int socket;
    Clock::time_point deadline;
  };

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      Clock::time_point next = Clock::now() + std::chrono::hours(1);
      for (auto it = watched_.begin(); it != watched_.end();) {
        if (it->second.deadline <= Clock::now()) {
          platform::ShutdownSocket(it->second.socket);
          it = watched_.erase(it);
        } else {
          next = std::min(next, it->second.deadline);
          ++it;
        }
      }
      changed_.wait_until(lock, next);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::uint64_t, Entry> watched_;
  std::uint64_t nextTicket_ = 0;
  std::thread thread_;
};

}  // namespace

StallGuard::StallGuard(const QSqlDatabase& db, std::chrono::milliseconds limit) {
  const int socket = ConnectionSocket(db);
  if (socket >= 0) ticket_ = Watcher::instance().watch(socket, Clock::now() + limit);
}

void StallGuard::expireWithin(std::chrono::milliseconds limit) {
  if (ticket_) Watcher::instance().shorten(ticket_, Clock::now() + limit);
}

StallGuard::~StallGuard() {
  if (ticket_) Watcher::instance().release(ticket_);
}

}  // namespace classroom
