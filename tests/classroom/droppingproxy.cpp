#include "tests/classroom/droppingproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace classroom_testing {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

DroppingProxy::DroppingProxy(int targetPort) : targetPort_(targetPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 16);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

DroppingProxy::~DroppingProxy() {
  stop_ = true;
  thread_.join();
  closeAll();
  ::close(listener_);
}

void DroppingProxy::closeAll() {
  for (const Pair& pair : pairs_) {
    ::close(pair.client);
    ::close(pair.server);
  }
  pairs_.clear();
}

void DroppingProxy::accept() {
  const int client = ::accept(listener_, nullptr, nullptr);
  if (client < 0) return;
  if (refusing_) {
    ::close(client);
    return;
  }
  const int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in target = Loopback(targetPort_);
  if (::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    ::close(server);
    ::close(client);
    return;
  }
  pairs_.push_back({client, server});
}

bool DroppingProxy::pass(int from, int to) {
  char buffer[16384];
  const ssize_t read = ::read(from, buffer, sizeof buffer);
  if (read <= 0) return false;
  if (dropping_) return true;
  for (ssize_t sent = 0; sent < read;) {
    const ssize_t written = ::write(to, buffer + sent, static_cast<size_t>(read - sent));
    if (written <= 0) return false;
    sent += written;
  }
  return true;
}

void DroppingProxy::run() {
  while (!stop_) {
    if (refusing_ || cutsDone_ != cutsAsked_) {
      cutsDone_ = cutsAsked_;
      closeAll();
    }
    std::vector<pollfd> watched{{listener_, POLLIN, 0}};
    for (const Pair& pair : pairs_) {
      watched.push_back({pair.client, POLLIN, 0});
      watched.push_back({pair.server, POLLIN, 0});
    }
    if (::poll(watched.data(), watched.size(), 20) <= 0) continue;
    if (watched[0].revents & POLLIN) accept();
    std::vector<Pair> open;
    for (size_t i = 0; i < (watched.size() - 1) / 2; ++i) {
      const Pair pair = pairs_[i];
      const short fromClient = watched[1 + 2 * i].revents;
      const short fromServer = watched[2 + 2 * i].revents;
      bool alive = true;
      if (fromClient & (POLLIN | POLLHUP | POLLERR)) alive = pass(pair.client, pair.server);
      if (alive && (fromServer & (POLLIN | POLLHUP | POLLERR)))
        alive = pass(pair.server, pair.client);
      if (alive) {
        open.push_back(pair);
      } else {
        ::close(pair.client);
        ::close(pair.server);
      }
    }
    // Pairs accepted in this round are past the ones polled.
    for (size_t i = (watched.size() - 1) / 2; i < pairs_.size(); ++i) open.push_back(pairs_[i]);
    pairs_ = std::move(open);
  }
}

}  // namespace classroom_testing
