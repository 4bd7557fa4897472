/*
 * Reads a small file whole under a size limit and replaces one whole, with one implementation for
 * Windows and one on POSIX calls. The POSIX reader opens first and then checks the open
 * descriptor, so the file it judges is the file it reads. The POSIX writer makes the folder, fills
 * a temporary file beside the target, sets its mode, flushes it and renames it into place,
 * carrying the first error through to a single cleanup point. Failures leave as ContentError with
 * the path in native form; only an absent file on reading is an ordinary result.
 */
#include "platform/systemfile.h"

#include "platform/contenterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace platform {

namespace {

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

ContentError Unreadable(const QString& path, const QString& reason) {
  return ContentError(QStringLiteral("%1: файл не читается (%2)").arg(Native(path), reason));
}

ContentError TooLarge(const QString& path, qint64 maxBytes) {
  return ContentError(
      QStringLiteral("%1: файл больше %2 байт, это не он").arg(Native(path)).arg(maxBytes));
}

ContentError Unwritten(const QString& path, const QString& reason) {
  return ContentError(QStringLiteral("%1: файл не записан (%2)").arg(Native(path), reason));
}

}  // namespace

#ifdef Q_OS_WIN

std::optional<QByteArray> ReadSystemFile(const QString& path, qint64 maxBytes) {
  const QFileInfo info(path);
  // A link whose target is missing does not count as an absent file: exists() is false for it, but
  // isSymLink() sends it on to the check below, which refuses it.
  if (!info.exists() && !info.isSymLink()) return std::nullopt;
  if (!info.isFile()) throw Unreadable(path, QStringLiteral("это не файл"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Unreadable(path, file.errorString());
  // One byte over the limit is enough to tell a file that is too large from one that fits exactly,
  // without reading the rest.
  QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) throw TooLarge(path, maxBytes);
  return bytes;
}

// The folder's and the file's rights come from %ProgramData%\Zorban, which
// the installer limits to administrators' writing.
void WriteSystemFile(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    throw Unwritten(path, QStringLiteral("папка не создана"));
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
  // open or a short write leaves the old contents.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Unwritten(path, file.errorString());
}

#else

namespace {

// In Russian for the usual causes; the system's own words for the rest.
QString Reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав");
    case ENOTDIR:
      return QStringLiteral("на пути к нему файл, а не папка");
    case EROFS:
      return QStringLiteral("диск только для чтения");
    case ENOSPC:
      return QStringLiteral("диск заполнен");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

// Owns one file descriptor and closes it on every way out, exceptions included. A negative number,
// as a failed open returns, is held but never closed. Copying is disabled because two owners would
// close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so a failing close is seen; errno on failure, else 0.
  int close() {
    const int result = ::close(fd_);
    // Cleared even when the close failed, so that the destructor does not close the number again
    // after the system may have reused it.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Makes the missing folders of `folder`, each 0755 whatever the umask, so
// that every account can reach the file.
bool MakeFolders(const QByteArray& folder) {
  struct stat status {};
  if (::stat(folder.constData(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const qsizetype slash = folder.lastIndexOf('/');
  // Parents come first. With only /srv present, a call for /srv/a/b recurses to /srv/a and then to
  // /srv, which exists; a and then b are made as the calls return. A slash at position 0 ends the
  // recursion at the root.
  if (slash > 0 && !MakeFolders(folder.left(slash))) return false;
  // EEXIST passes, since another process may have made the folder after the stat above. Callers
  // read errno on false, so nothing may overwrite it on the way out.
  if (::mkdir(folder.constData(), 0755) != 0) return errno == EEXIST;
  return ::chmod(folder.constData(), 0755) == 0;
}

// Returns 0 or an errno value. One write may take only part of the bytes, so the loop goes on from
// `done`; an interrupted call is repeated, and a write that takes nothing is reported as a full
// disk rather than retried forever.
int WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    done += written;
  }
  return 0;
}

}  // namespace

std::optional<QByteArray> ReadSystemFile(const QString& path, qint64 maxBytes) {
  // Non-blocking: a FIFO put in the file's place must not hold the reader.
  Descriptor file(
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw Unreadable(path, Reason(errno));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throw Unreadable(path, Reason(errno));
  if (!S_ISREG(status.st_mode)) throw Unreadable(path, QStringLiteral("это не файл"));
  if (status.st_size > maxBytes) throw TooLarge(path, maxBytes);
  // The spare byte exposes growth after the size check: with a limit of 100, a file grown to 150
  // fills all 101 bytes and is refused, while one of exactly 100 ends with `done` at 100.
  QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Unreadable(path, Reason(errno));
    if (got == 0) break;
    done += got;
  }
  // It may have grown since fstat.
  if (done > maxBytes) throw TooLarge(path, maxBytes);
  bytes.truncate(done);
  return bytes;
}

void WriteSystemFile(const QString& path, const QByteArray& bytes) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const QByteArray name = QFile::encodeName(absolute);
  const QByteArray folder = QFile::encodeName(QFileInfo(absolute).absolutePath());
  if (!MakeFolders(folder)) throw Unwritten(absolute, Reason(errno));
  // The temporary file shares the target's folder because rename cannot cross file systems.
  // mkostemp replaces the six X's in this buffer, which then holds the real name for the rename or
  // unlink.
  QByteArray temporary = name + ".XXXXXX";
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) throw Unwritten(absolute, Reason(errno));
  int error = WriteAll(file.get(), bytes);
  // mkostemp creates the file for its owner alone; fchmod opens it to readers and, unlike a mode
  // given at creation, ignores the umask.
  if (!error && ::fchmod(file.get(), 0644) != 0) error = errno;
  // Flushed before the rename, so that after a crash the final name does not lead to data that
  // never reached the disk.
  if (!error && ::fsync(file.get()) != 0) error = errno;
  const int closed = file.close();
  // The close always runs, but its error counts only if no earlier step failed, so the message
  // names the first cause.
  if (!error) error = closed;
  if (!error && ::rename(temporary.constData(), name.constData()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.constData());
    throw Unwritten(absolute, Reason(error));
  }
  // The rename on disk too: the folder's entry is flushed.
  Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0 && ::fsync(dir.get()) != 0) throw Unwritten(absolute, Reason(errno));
}

#endif

}  // namespace platform
