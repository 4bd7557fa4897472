#pragma once
// The one checked read of a content file. A content tree is writable by the
// learners, so a page or a picture may name a FIFO, a device or a sparse file
// of many gigabytes: a FIFO opened for reading blocks until someone writes,
// and reading a huge file asks for all of its size in memory. Only a regular
// file of at most a given size is opened; anything else is refused before a
// byte is read, and no open ever waits. The file is looked at before it is
// opened (a FIFO is never opened), opened without waiting, and looked at
// again through the open file, so a file swapped in between is caught too.

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
class QImage;

namespace platform {

// Every page, picture, list and animation is far below this.
inline constexpr qint64 kMaxContentFileBytes = 16 * 1024 * 1024;

struct ContentFile {
  enum class Status { Read, Missing, NotRegular, TooLarge, Failed };
  Status status = Status::Failed;
  QByteArray bytes;  // the whole file, when read
  qint64 size = 0;   // the file's size as found, also when too large
  QString error;     // Russian, naming the file; empty when read

  bool read() const { return status == Status::Read; }
};

// Reads `path` whole when it is a regular file of at most `maxBytes`.
ContentFile ReadContentFile(const QString& path, qint64 maxBytes = kMaxContentFileBytes);

// The same file opened for reading in pieces (an animation read frame by
// frame); null when refused, with the reason in `refusal`.
std::unique_ptr<QFile> OpenContentFile(const QString& path, ContentFile* refusal,
                                       qint64 maxBytes = kMaxContentFileBytes);

// A picture of the tree decoded from its checked read; a null image when it
// is refused or does not decode, with the reason in `error` when given.
QImage ReadContentPicture(const QString& path, QString* error = nullptr);

// Why the rule refuses `path` (Russian, naming it), or empty when a read
// would take it or nothing is there. Nothing is opened.
QString ContentFileRefusal(const QString& path, qint64 maxBytes = kMaxContentFileBytes);

}  // namespace platform
