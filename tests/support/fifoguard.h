#pragma once
// A FIFO that cannot hang a test. A program that opens it for reading would
// block until a writer comes; the guard is that writer, waiting in a thread
// of its own, so such an open returns at once (and reads an empty file)
// and the guard tells that it happened. The test itself never waits on it.
// Windows has no FIFO in the file system: there the guard makes nothing and
// made() is false.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <iostream>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testing_support {

class FifoGuard {
 public:
  explicit FifoGuard(const QString& path) : name_(QFile::encodeName(path)) {
#ifndef Q_OS_WIN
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
#endif
  }
  ~FifoGuard() {
#ifndef Q_OS_WIN
    if (!made_) return;
    // Our own reader lets the waiting writer go.
    releasing_.store(true);
    const int fd = ::open(name_.constData(), O_RDONLY | O_NONBLOCK);
    writer_.join();
    if (fd >= 0) ::close(fd);
    ::unlink(name_.constData());
#endif
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  bool made() const { return made_; }
  // made(), or on Windows a folder in the FIFO's place, the nearest thing
  // there that is no regular file either; the log says the FIFO is left out.
  bool madeOrFolder() const {
    if (made_) return true;
#ifdef Q_OS_WIN
    std::cout << "POSIX only: the case \""
              << QFileInfo(QFile::decodeName(name_)).fileName().toStdString()
              << "\" (a FIFO; a folder instead)\n";
    return QDir().mkpath(QFile::decodeName(name_));
#else
    return false;
#endif
  }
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
