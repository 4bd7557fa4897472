// A learner's registration through the dialog with a classroom server
// (ZORBAN_TEST_PG) reached over a link with the round trip of the
// argument, in milliseconds: how long the registration takes from OK to
// the number's box, and the window thread's longest stall meanwhile (the
// longest gap between the beats of a 5 ms timer). The link is a proxy of
// this bench's own that holds each chunk for half the round trip on its
// way.
// Run by hand: build/bin/classroom_registration_bench

#include "bench/support/latencies.h"
#include "tests/support/contentfixture.h"
#include "tests/support/testserver.h"
#include "users/REGISTR.h"
#include "users/recordfileio.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A loopback TCP proxy in front of the test server that delays every
// chunk by `oneWay` in each direction, in order.
class DelayingProxy {
 public:
  DelayingProxy(int targetPort, std::chrono::milliseconds oneWay)
      : targetPort_(targetPort), oneWay_(oneWay) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 16);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~DelayingProxy() {
    stop_ = true;
    thread_.join();
    for (Way& way : ways_) ::close(way.from);
    ::close(listener_);
  }
  int port() const { return port_; }

 private:
  struct Chunk {
    Clock::time_point due;
    QByteArray bytes;
  };
  struct Way {
    int from;
    int to;
    std::deque<Chunk> held;
    bool open = true;
  };

  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
  }

  void accept() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = Loopback(targetPort_);
    if (::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
      ::close(client);
      ::close(server);
      return;
    }
    ways_.push_back({client, server, {}, true});
    ways_.push_back({server, client, {}, true});
  }

  void run() {
    while (!stop_) {
      std::vector<pollfd> polled{{listener_, POLLIN, 0}};
      for (const Way& way : ways_) polled.push_back({way.open ? way.from : -1, POLLIN, 0});
      int wait = 20;
      const Clock::time_point now = Clock::now();
      for (const Way& way : ways_)
        if (!way.held.empty())
          wait = std::min<int>(
              wait, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         way.held.front().due - now)
                                         .count()) +
                        1);
      ::poll(polled.data(), polled.size(), std::max(wait, 0));
      const Clock::time_point read = Clock::now();
      for (size_t i = 0; i < ways_.size(); ++i) {
        if (!(polled[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        const ssize_t got = ::recv(ways_[i].from, buffer, sizeof buffer, 0);
        if (got <= 0)
          ways_[i].open = false;
        else
          ways_[i].held.push_back({read + oneWay_, QByteArray(buffer, static_cast<int>(got))});
      }
      for (Way& way : ways_)
        while (!way.held.empty() && way.held.front().due <= Clock::now()) {
          const QByteArray& bytes = way.held.front().bytes;
          for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t put = ::send(way.to, bytes.constData() + sent,
                                       static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (put <= 0) break;
            sent += put;
          }
          way.held.pop_front();
        }
      for (Way& way : ways_)
        if (!way.open && way.held.empty()) ::shutdown(way.to, SHUT_WR);
      if (polled[0].revents & POLLIN) accept();
    }
  }

  int targetPort_;
  std::chrono::milliseconds oneWay_;
  int listener_ = -1;
  int port_ = 0;
  std::vector<Way> ways_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_RegisterThroughFarServer(benchmark::State& state) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) return state.SkipWithError("no server: set ZORBAN_TEST_PG");
  DelayingProxy proxy(database.settings().port, std::chrono::milliseconds(state.range(0) / 2));
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  testing_support::ClassroomSection(database.settings(), proxy.port()));
  users::RecordFileIO records;
  std::vector<double> millis;
  std::vector<double> stalls;
  int n = 0;
  for (auto _ : state) {
    TRegist dialog(records);
    dialog.show();
    QApplication::processEvents();
    dialog.ComboBox1->lineEdit()->setText(QStringLiteral("Ученик Номер %1").arg(++n));
    QElapsedTimer clock;
    clock.start();
    qint64 lastBeat = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - lastBeat);
      lastBeat = now;
    });
    beat.start();
    dialog.OKBtn->click();
    while (dialog.isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longest = std::max(longest, clock.nsecsElapsed() - lastBeat);
    millis.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    stalls.push_back(static_cast<double>(longest) / 1e6);
    if (tree.platform().boxes.size() != 1 || dialog.FUserNumber == 0)
      state.SkipWithError("not registered");
    tree.platform().clearBoxes();
  }
  CountLatencies(state, millis);
  std::sort(stalls.begin(), stalls.end());
  state.counters["longest_stall_ms"] = stalls.back();
  state.counters["median_stall_ms"] = stalls[stalls.size() / 2];
}
BENCHMARK(BM_RegisterThroughFarServer)
    ->Arg(0)
    ->Arg(100)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
