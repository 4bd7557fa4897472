#pragma once
// A loopback TCP proxy that makes the test server far away: every chunk of
// bytes is passed on half a round trip after it came, give or take a
// jitter, in order. A lost packet is what TCP makes of it above the
// socket: the chunk and everything behind it wait for the retransmission
// (at least 200 ms, Linux's least retransmission timeout, or two round
// trips). The random draws are seeded, so a run can be repeated; the
// proxy's own waits are the network's, never a test's measure.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct LinkShape {
  std::chrono::milliseconds roundTrip{0};
  std::chrono::milliseconds jitter{0};  // each way, at most this more
  double loss = 0;                      // of the chunks, each way
  std::uint32_t seed = 1;
};

class DelayingProxy {
 public:
  DelayingProxy(int targetPort, LinkShape shape);
  ~DelayingProxy();
  DelayingProxy(const DelayingProxy&) = delete;
  DelayingProxy& operator=(const DelayingProxy&) = delete;

  int port() const { return port_; }
  // Chunks held for a retransmission since the start.
  int lost() const { return lost_; }
  // Chunks the clients sent towards the server since the start: a
  // statement sent is one, so this counts the round trips asked for.
  int chunksUp() const { return chunksUp_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Chunk {
    Clock::time_point due;
    std::string bytes;
  };
  struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> chunks;
    bool ended = false;  // `from` closed: `to` is shut once the chunks are out
    bool up = false;
  };
  struct Pair {
    Direction up;    // client to server
    Direction down;  // server to client
  };

  void run();
  void accept();
  // False when the direction's peer is gone.
  bool take(Direction& direction);
  bool deliver(Direction& direction);
  Clock::duration oneWay();

  int targetPort_;
  LinkShape shape_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> lost_{0};
  std::atomic<int> chunksUp_{0};
  std::uint64_t random_;
  std::vector<Pair> pairs_;
  std::thread thread_;
};

}  // namespace testing_support
