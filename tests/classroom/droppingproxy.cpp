#include "tests/classroom/droppingproxy.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace classroom_testing {

namespace {

// Winsock names the same calls differently; its sockets fit an int here.
#ifdef Q_OS_WIN
int Close(int socket) { return ::closesocket(static_cast<SOCKET>(socket)); }
ssize_t Read(int socket, char* buffer, size_t size) {
  return ::recv(static_cast<SOCKET>(socket), buffer, static_cast<int>(size), 0);
}
ssize_t Write(int socket, const char* buffer, size_t size) {
  return ::send(static_cast<SOCKET>(socket), buffer, static_cast<int>(size), 0);
}
int Poll(pollfd* watched, size_t count, int timeoutMs) {
  return ::WSAPoll(watched, static_cast<ULONG>(count), timeoutMs);
}
pollfd Watch(int socket) { return {static_cast<SOCKET>(socket), POLLIN, 0}; }
#else
int Close(int socket) { return ::close(socket); }
ssize_t Read(int socket, char* buffer, size_t size) { return ::read(socket, buffer, size); }
ssize_t Write(int socket, const char* buffer, size_t size) { return ::write(socket, buffer, size); }
int Poll(pollfd* watched, size_t count, int timeoutMs) { return ::poll(watched, count, timeoutMs); }
pollfd Watch(int socket) { return {socket, POLLIN, 0}; }
#endif

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

DroppingProxy::DroppingProxy(int targetPort) : targetPort_(targetPort) {
#ifdef Q_OS_WIN
  WSADATA data;
  ::WSAStartup(MAKEWORD(2, 2), &data);
#endif
  listener_ = static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0));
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
  Close(listener_);
}

void DroppingProxy::closeAll() {
  for (const Pair& pair : pairs_) {
    Close(pair.client);
    Close(pair.server);
  }
  pairs_.clear();
}

void DroppingProxy::accept() {
  const int client = static_cast<int>(::accept(listener_, nullptr, nullptr));
  if (client < 0) return;
  if (refusing_) {
    Close(client);
    return;
  }
  const int server = static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in target = Loopback(targetPort_);
  if (::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    Close(server);
    Close(client);
    return;
  }
  pairs_.push_back({client, server});
}

bool DroppingProxy::pass(int from, int to) {
  char buffer[16384];
  const ssize_t read = Read(from, buffer, sizeof buffer);
  if (read <= 0) return false;
  if (dropping_) return true;
  for (ssize_t sent = 0; sent < read;) {
    const ssize_t written = Write(to, buffer + sent, static_cast<size_t>(read - sent));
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
    std::vector<pollfd> watched{Watch(listener_)};
    for (const Pair& pair : pairs_) {
      watched.push_back(Watch(pair.client));
      watched.push_back(Watch(pair.server));
    }
    if (Poll(watched.data(), watched.size(), 20) <= 0) continue;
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
        Close(pair.client);
        Close(pair.server);
      }
    }
    // Pairs accepted in this round are past the ones polled.
    for (size_t i = (watched.size() - 1) / 2; i < pairs_.size(); ++i) open.push_back(pairs_[i]);
    pairs_ = std::move(open);
  }
}

}  // namespace classroom_testing
