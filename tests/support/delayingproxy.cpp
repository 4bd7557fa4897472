/*
 * Relays TCP connections between local clients and a target port, holding each chunk until its due
 * time. The constructor opens the listener and starts one thread, whose loop accepts clients,
 * reads chunks into per-direction queues and sends those that are due. The connection pairs belong
 * to that thread while it runs; the destructor touches them only after joining it. Other threads
 * share just the atomic stop flag and counters, and the port, which is fixed before the thread
 * starts.
 */
#include "tests/support/delayingproxy.h"

#include <QtGlobal>

#include <algorithm>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace testing_support {

namespace {

// Winsock names the same calls differently; its sockets fit an int here.
#ifdef Q_OS_WIN
int Close(int socket) { return ::closesocket(static_cast<SOCKET>(socket)); }
long long Read(int socket, char* buffer, size_t size) {
  return ::recv(static_cast<SOCKET>(socket), buffer, static_cast<int>(size), 0);
}
long long Send(int socket, const char* buffer, size_t size) {
  return ::send(static_cast<SOCKET>(socket), buffer, static_cast<int>(size), 0);
}
int Poll(pollfd* watched, size_t count, int timeoutMs) {
  return ::WSAPoll(watched, static_cast<ULONG>(count), timeoutMs);
}
pollfd Watch(int socket) { return {static_cast<SOCKET>(socket), POLLIN, 0}; }
void ShutWrite(int socket) { ::shutdown(static_cast<SOCKET>(socket), SD_SEND); }
void NoDelay(int socket) {
  const char on = 1;
  ::setsockopt(static_cast<SOCKET>(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}
#else
int Close(int socket) { return ::close(socket); }
long long Read(int socket, char* buffer, size_t size) { return ::read(socket, buffer, size); }
// MSG_NOSIGNAL makes a send to a closed connection return an error; without it SIGPIPE would end
// the whole test process.
long long Send(int socket, const char* buffer, size_t size) {
  return ::send(socket, buffer, size, MSG_NOSIGNAL);
}
int Poll(pollfd* watched, size_t count, int timeoutMs) { return ::poll(watched, count, timeoutMs); }
pollfd Watch(int socket) { return {socket, POLLIN, 0}; }
void ShutWrite(int socket) { ::shutdown(socket, SHUT_WR); }
void NoDelay(int socket) {
  const int on = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}
#endif

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

// The added 1 keeps seed 0 from giving a zero state, which the xorshift steps could never leave.
DelayingProxy::DelayingProxy(int targetPort, LinkShape shape)
    : targetPort_(targetPort), shape_(shape), random_(shape.seed * 0x9E3779B97F4A7C15ull + 1) {
#ifdef Q_OS_WIN
  WSADATA data;
  ::WSAStartup(MAKEWORD(2, 2), &data);
#endif
  listener_ = static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0));
  // Port 0 lets the system choose a free port; getsockname then tells which one it was, for port()
  // to report.
  sockaddr_in address = Loopback(0);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 64);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, because run() uses the listener at once.
  thread_ = std::thread([this] { run(); });
}

DelayingProxy::~DelayingProxy() {
  // The loop sees the flag at its next turn, as one poll waits 20 ms at most.
  stop_ = true;
  thread_.join();
  // Both directions of a pair use the same two sockets with the roles swapped, so closing those of
  // `up` closes each exactly once.
  for (const Pair& pair : pairs_) {
    Close(pair.up.from);
    Close(pair.up.to);
  }
  Close(listener_);
}

// For a round trip of 40 ms and a jitter of 10 ms the delay is 20 to 30 ms. A loss adds the larger
// of 200 and 80 ms, giving 220 to 230; with a round trip of 150 ms it would add 300.
DelayingProxy::Clock::duration DelayingProxy::oneWay() {
  // xorshift64*: enough for a seeded link.
  const auto next = [this] {
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    // The shift leaves 53 bits, as many as a double holds exactly, and dividing by 2^53 gives a
    // value from 0 up to but not including 1.
    return static_cast<double>((random_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
  };
  Clock::duration delay = shape_.roundTrip / 2;
  if (shape_.jitter.count() > 0)
    delay += std::chrono::duration_cast<Clock::duration>(shape_.jitter * next());
  if (shape_.loss > 0 && next() < shape_.loss) {
    ++lost_;
    delay += std::max<Clock::duration>(std::chrono::milliseconds(200), 2 * shape_.roundTrip);
  }
  return delay;
}

void DelayingProxy::accept() {
  const int client = static_cast<int>(::accept(listener_, nullptr, nullptr));
  if (client < 0) return;
  const int server = static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in target = Loopback(targetPort_);
  // When the target refuses, the client's connection is closed too, so it sees an end instead of
  // waiting for an answer.
  if (::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    Close(server);
    Close(client);
    return;
  }
  // Without this, Nagle's algorithm could hold small chunks back and add delays that the link's
  // shape does not ask for.
  NoDelay(client);
  NoDelay(server);
  Pair pair;
  pair.up.from = pair.down.to = client;
  pair.up.to = pair.down.from = server;
  pair.up.up = true;
  pairs_.push_back(std::move(pair));
}

bool DelayingProxy::take(Direction& direction) {
  char buffer[65536];
  const long long read = Read(direction.from, buffer, sizeof buffer);
  if (read <= 0) {
    // An end or a read error is not reported as failure, because chunks already queued must still
    // be delivered first.
    direction.ended = true;
    return true;
  }
  if (direction.up) ++chunksUp_;
  // In order: a chunk never overtakes the one before it.
  Clock::time_point due = Clock::now() + oneWay();
  // If the last chunk is due at 50 ms and this one would be at 45, it is moved to 50. Due times in
  // a queue therefore never decrease.
  if (!direction.chunks.empty()) due = std::max(due, direction.chunks.back().due);
  direction.chunks.push_back({due, std::string(buffer, static_cast<size_t>(read))});
  return true;
}

bool DelayingProxy::deliver(Direction& direction) {
  // Since due times never decrease, the front chunk is the earliest, and the loop can stop at the
  // first one not yet due.
  while (!direction.chunks.empty() && direction.chunks.front().due <= Clock::now()) {
    const std::string& bytes = direction.chunks.front().bytes;
    // A send may take only part of the bytes, so the rest is offered again until the chunk is out.
    for (size_t sent = 0; sent < bytes.size();) {
      const long long written = Send(direction.to, bytes.data() + sent, bytes.size() - sent);
      if (written <= 0) return false;
      sent += static_cast<size_t>(written);
    }
    direction.chunks.pop_front();
  }
  // Closes just the sending half: the receiver sees the end of the stream, while the opposite
  // direction can still carry its answer.
  if (direction.ended && direction.chunks.empty()) ShutWrite(direction.to);
  return true;
}

void DelayingProxy::run() {
  while (!stop_) {
    // Entry 0 is the listener; pair i has entry 1 + 2i for `up` and 2 + 2i for `down`. The reading
    // below relies on this order.
    std::vector<pollfd> watched{Watch(listener_)};
    Clock::time_point next = Clock::now() + std::chrono::milliseconds(20);
    for (const Pair& pair : pairs_) {
      for (const Direction* direction : {&pair.up, &pair.down}) {
        // An ended side is left out (a negative socket), or its hang-up would
        // wake the loop at once, again and again.
        watched.push_back(Watch(direction->ended ? -1 : direction->from));
        if (!direction->chunks.empty()) next = std::min(next, direction->chunks.front().due);
      }
    }
    // Rounded up, because with 0.4 ms left a wait of 0 would make the loop spin until the chunk is
    // due.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    // A chunk already overdue gives a negative wait, which poll would take as waiting without
    // limit, hence the lower bound of 0.
    Poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(wait, 0)));
    if (watched[0].revents & POLLIN) accept();
    std::vector<Pair> open;
    for (size_t i = 0; i < pairs_.size(); ++i) {
      Pair& pair = pairs_[i];
      bool alive = true;
      // accept() may have just added a pair that was not polled. With one polled pair there are 3
      // entries: i = 0 passes with 2 < 3, while i = 1 fails with 4 < 3 and waits for the next
      // turn.
      if (1 + 2 * i + 1 < watched.size()) {
        if (watched[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) alive = take(pair.up);
        if (watched[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) alive = take(pair.down);
      }
      alive = alive && deliver(pair.up) && deliver(pair.down);
      // A pair is finished when both sides have ended and both queues are empty; one closed side
      // alone keeps it open.
      const bool done =
          pair.up.ended && pair.down.ended && pair.up.chunks.empty() && pair.down.chunks.empty();
      if (alive && !done) {
        open.push_back(std::move(pair));
      } else {
        Close(pair.up.from);
        Close(pair.up.to);
      }
    }
    pairs_ = std::move(open);
  }
}

}  // namespace testing_support
