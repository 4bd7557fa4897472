#pragma once
// A FIFO that cannot hang a test. A program that opens it for reading would
// block until a writer comes; the guard is that writer, waiting in a thread
// of its own, so such an open returns at once (and reads an empty file)
// and the guard tells that it happened. The test itself never waits on it.

#include <QFile>
#include <QString>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

class FifoGuard {
 public:
  explicit FifoGuard(const QString& path) : name_(QFile::encodeName(path)) {
    made_ = ::mkfifo(name_.constData(), 0600) == 0;
    if (!made_) return;
    // Again after each open: a program may open it more than once.
    writer_ = std::thread([this] {
      while (!releasing_.load()) {
        const int fd = ::open(name_.constData(), O_WRONLY);
        if (!releasing_.load()) opened_.store(true);
        if (fd >= 0) ::close(fd);
      }
    });
  }
  ~FifoGuard() {
    if (!made_) return;
    // Our own reader lets the waiting writer go.
    releasing_.store(true);
    const int fd = ::open(name_.constData(), O_RDONLY | O_NONBLOCK);
    writer_.join();
    if (fd >= 0) ::close(fd);
    ::unlink(name_.constData());
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  bool made() const { return made_; }
  // True once something opened the FIFO for reading.
  bool openedForReading() const { return opened_.load(); }

 private:
  QByteArray name_;
  bool made_ = false;
  std::atomic<bool> releasing_{false};
  std::atomic<bool> opened_{false};
  std::thread writer_;
};

}  // namespace testing_support
