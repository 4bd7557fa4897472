#include "platform/contentfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

#ifdef Q_OS_WIN
// Windows has no FIFO to wait for, and translates no line ends in binary.
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif

// Windows' struct stat holds a size of 32 bits, so a file past 2 GiB would
// pass the size check; its 64-bit status and the wide path are used there.
#ifdef Q_OS_WIN
using FileStatus = struct _stat64;
int StatusOf(const QString& path, FileStatus* info) {
  return ::_wstat64(path.toStdWString().c_str(), info);
}
int StatusOf(int fd, FileStatus* info) { return ::_fstat64(fd, info); }
int OpenForReading(const QString& path) {
  return ::_wopen(path.toStdWString().c_str(), kReadFlags);
}
#else
using FileStatus = struct stat;
int StatusOf(const QString& path, FileStatus* info) {
  return ::stat(QFile::encodeName(path).constData(), info);
}
int StatusOf(int fd, FileStatus* info) { return ::fstat(fd, info); }
int OpenForReading(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), kReadFlags);
}
#endif

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString CannotOpen(const QString& path, const QString& reason) {
  return QStringLiteral("Не удается открыть файл %1: %2")
      .arg(QDir::toNativeSeparators(path), reason);
}

QString TooLargeReason(qint64 size, qint64 maxBytes) {
  return QStringLiteral("файл слишком велик (%1 байт, допустимо не более %2)")
      .arg(size)
      .arg(maxBytes);
}

ContentFile Refused(ContentFile::Status status, const QString& error, qint64 size = 0) {
  ContentFile result;
  result.status = status;
  result.error = error;
  result.size = size;
  return result;
}

// The refusal a file's status gives; Read when it may be read.
ContentFile Judge(const QString& path, const FileStatus& info, qint64 maxBytes) {
  if (!S_ISREG(info.st_mode))
    return Refused(ContentFile::Status::NotRegular,
                   CannotOpen(path, QStringLiteral("не обычный файл")));
  if (info.st_size > maxBytes)
    return Refused(ContentFile::Status::TooLarge,
                   CannotOpen(path, TooLargeReason(info.st_size, maxBytes)), info.st_size);
  ContentFile result;
  result.status = ContentFile::Status::Read;
  result.size = info.st_size;
  return result;
}

// The descriptor of the checked file, or -1 with the refusal in `result`.
int OpenChecked(const QString& path, qint64 maxBytes, ContentFile& result) {
  FileStatus before{};
  if (path.isEmpty() || StatusOf(path, &before) != 0) {
    const int error = path.isEmpty() ? ENOENT : errno;
    result = Refused(error == ENOENT || error == ENOTDIR ? ContentFile::Status::Missing
                                                         : ContentFile::Status::Failed,
                     CannotOpen(path, Reason(error)));
    return -1;
  }
  if (result = Judge(path, before, maxBytes); !result.read()) return -1;
  int fd = -1;
  do {
    fd = OpenForReading(path);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result = Refused(ContentFile::Status::Failed, CannotOpen(path, Reason(errno)));
    return -1;
  }
  FileStatus opened{};
  if (StatusOf(fd, &opened) != 0) {
    result = Refused(ContentFile::Status::Failed, CannotOpen(path, Reason(errno)));
  } else {
    result = Judge(path, opened, maxBytes);
  }
  if (!result.read()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

ContentFile ReadContentFile(const QString& path, qint64 maxBytes) {
  ContentFile result;
  const int fd = OpenChecked(path, maxBytes, result);
  if (fd < 0) return result;
  // One byte more than found tells a file that grew since it was looked at.
  QByteArray bytes(static_cast<qsizetype>(result.size) + 1, Qt::Uninitialized);
  qsizetype got = 0;
  int error = 0;
  while (got <= maxBytes) {
    if (got == bytes.size()) bytes.resize(std::min<qint64>(qint64{got} * 2, maxBytes + 1));
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (error != 0)
    return Refused(ContentFile::Status::Failed,
                   QStringLiteral("Ошибка чтения файла %1: %2")
                       .arg(QDir::toNativeSeparators(path), Reason(error)));
  if (got > maxBytes)
    return Refused(ContentFile::Status::TooLarge, CannotOpen(path, TooLargeReason(got, maxBytes)),
                   got);
  bytes.resize(got);
  result.bytes = std::move(bytes);
  result.size = got;
  return result;
}

std::unique_ptr<QFile> OpenContentFile(const QString& path, ContentFile* refusal, qint64 maxBytes) {
  ContentFile result;
  const int fd = OpenChecked(path, maxBytes, result);
  if (fd >= 0) {
    auto file = std::make_unique<QFile>(path);
    if (file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return file;
    ::close(fd);
    result = Refused(ContentFile::Status::Failed, CannotOpen(path, file->errorString()));
  }
  if (refusal) *refusal = std::move(result);
  return nullptr;
}

QImage ReadContentPicture(const QString& path, QString* error) {
  ContentFile file = ReadContentFile(path);
  if (!file.read()) {
    if (error) *error = file.error;
    return {};
  }
  QBuffer buffer(&file.bytes);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  QImage picture = reader.read();
  if (picture.isNull() && error)
    *error = QStringLiteral("Не удается загрузить рисунок %1: %2")
                 .arg(QDir::toNativeSeparators(path), reader.errorString());
  return picture;
}

QString ContentFileRefusal(const QString& path, qint64 maxBytes) {
  FileStatus info{};
  if (StatusOf(path, &info) != 0) return {};
  return Judge(path, info, maxBytes).error;
}

}  // namespace platform
