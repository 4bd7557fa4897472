#include "shell/recordfileio.h"

#include "platform/contentpaths.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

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
  const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteUser |
                        QFileDevice::WriteGroup | QFileDevice::WriteOther;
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
  const QString& shownPath = path;

  QFile file(path);
  if (!QFileInfo(path).isFile() || isReadOnly(path) ||
      !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
    ShowFileError(0, shownPath);
    return 1;
  }

  const bool integers = mode == 0;
  const qint64 elementSize = integers ? 4 : 1;
  if (mode == 0 || mode == 1) {
    const qint64 position = static_cast<qint64>(offset) * elementSize;
    if (offset < 0 || !file.seek(position) || file.pos() != position) {
      file.close();
      ShowFileError(1, shownPath);
      return 1;
    }
  }

  // No caller moves more than the buffer holds; a call that would is refused.
  const int capacity = integers ? kIntCount : kByteCount;
  const bool fits = count >= 0 && count <= capacity;
  char* buffer = integers ? reinterpret_cast<char*>(IntBuf.data())
                          : reinterpret_cast<char*>(ByteBuf.data());
  const qint64 bytes = static_cast<qint64>(count) * elementSize;

  if (direction == 0 && (!fits || file.read(buffer, bytes) < 0)) {
    ShowFileError(2, shownPath);
    return 1;
  }
  if (direction == 1 && (!fits || file.write(buffer, bytes) != bytes)) {
    ShowFileError(3, shownPath);
    return 1;
  }
  file.close();
  return 0;
}
