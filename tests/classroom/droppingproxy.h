#pragma once
// A loopback TCP proxy in front of the test server that can stop passing
// the traffic on: the bytes are taken and dropped, and nothing comes back,
// as when a cable is cut between a PC and the server. It can also close
// the connections, as a server that goes down does, and refuse new ones.

#include <atomic>
#include <thread>
#include <vector>

namespace classroom_testing {

class DroppingProxy {
 public:
  explicit DroppingProxy(int targetPort);
  ~DroppingProxy();
  DroppingProxy(const DroppingProxy&) = delete;
  DroppingProxy& operator=(const DroppingProxy&) = delete;

  int port() const { return port_; }
  void setDropping(bool dropping) { dropping_ = dropping; }
  // Closes the connections open now.
  void cutConnections() { ++cutsAsked_; }
  // While refusing, every connection is closed at once.
  void setRefusing(bool refusing) { refusing_ = refusing; }

 private:
  struct Pair {
    int client;
    int server;
  };
  void run();
  void accept();
  void closeAll();
  // False when the pair is to be closed.
  bool pass(int from, int to);

  int targetPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> dropping_{false};
  std::atomic<bool> refusing_{false};
  std::atomic<int> cutsAsked_{0};
  int cutsDone_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<Pair> pairs_;
  std::thread thread_;
};

}  // namespace classroom_testing
