#include "shell/recordfileio.h"

#include "platform/contentpaths.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kErrorTexts[] = {
    "Ошибка 0 обнаружена при открытии файла ",
    "Ошибка 1 обнаружена при позиционировании файла ",
    "Ошибка 2 обнаружена при чтении файла ",
    "Ошибка 3 обнаружена при записи в файл ",
};

// A file that carries no write permission at all counts as read-only, even
// for a user who could override it: the record files must stay as they are.
bool isReadOnly(const QString& path) {
  const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return (QFileInfo(path).permissions() & writable) == 0;
}

}  // namespace

void RecordFileIO::ShowFileError(int index, const QString& path) {
  platform::showMessage(QStringLiteral("Ошибка"),
                        QString::fromUtf8(kErrorTexts[index]) + "\n" + path);
}

int RecordFileIO::FileRecordIO(const QString& directory, const QString& name, int direction,
                               int offset, int count, int mode) {
  const QString path = platform::ResolveContentPath(directory, name);

  // Open the existing file for reading and writing, also when only reading;
  // the routine never creates a file.
  const QFileInfo info(path);
  const int fd = info.exists() && !info.isDir() && !isReadOnly(path)
                     ? ::open(QFile::encodeName(path).constData(), O_RDWR)
                     : -1;
  if (fd < 0) {
    ShowFileError(0, path);
    return 1;
  }

  const bool integers = mode == 0;
  const off_t elementSize = integers ? 4 : 1;
  if (mode == 0 || mode == 1) {
    const off_t position = static_cast<off_t>(offset) * elementSize;
    if (offset < 0 || ::lseek(fd, position, SEEK_SET) != position) {
      ::close(fd);
      ShowFileError(1, path);
      return 1;
    }
  }

  // No caller moves more than the buffer holds; a call that would is refused.
  const int capacity = integers ? kIntCount : kByteCount;
  const bool fits = count >= 0 && count <= capacity;
  void* buffer = integers ? static_cast<void*>(IntBuf.data()) : static_cast<void*>(ByteBuf.data());
  const size_t bytes = fits ? static_cast<size_t>(count) * static_cast<size_t>(elementSize) : 0;

  // The number of bytes moved is not compared with the number asked for: a
  // read that meets the end of the file succeeds.
  if (direction == 0 && (!fits || ::read(fd, buffer, bytes) < 0)) {
    ShowFileError(2, path);
    ::close(fd);
    return 1;
  }
  if (direction == 1 && (!fits || ::write(fd, buffer, bytes) != static_cast<ssize_t>(bytes))) {
    ShowFileError(3, path);
    ::close(fd);
    return 1;
  }
  ::close(fd);
  return 0;
}
