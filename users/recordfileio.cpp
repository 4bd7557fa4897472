#include "users/recordfileio.h"

#include "platform/contentpaths.h"
#include "platform/osfacilities.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace users {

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

bool RecordFileIO::FileRecordIO(const QString& directory, const QString& name,
                                RecordDirection direction, int offset, int count, RecordMode mode) {
  const QString path = platform::ResolveContentPath(directory, name);

  // Open the existing file for reading and writing, also when only reading;
  // the routine never creates a file.
  const QFileInfo info(path);
  const int fd = info.exists() && !info.isDir() && !isReadOnly(path)
                     ? ::open(QFile::encodeName(path).constData(), O_RDWR | platform::kOpenBinary)
                     : -1;
  if (fd < 0) {
    ShowFileError(0, path);
    return false;
  }

  const bool integers = mode == RecordMode::Integers;
  const off_t elementSize = integers ? 4 : 1;
  if (mode != RecordMode::BytesFromStart) {
    const off_t position = static_cast<off_t>(offset) * elementSize;
    if (offset < 0 || ::lseek(fd, position, SEEK_SET) != position) {
      ::close(fd);
      ShowFileError(1, path);
      return false;
    }
  }

  // No caller moves more than the buffer holds; a call that would is refused.
  const int capacity = integers ? kIntCount : kByteCount;
  const bool fits = count >= 0 && count <= capacity;
  void* buffer =
      integers ? static_cast<void*>(intBuf_.data()) : static_cast<void*>(byteBuf_.data());
  const size_t bytes = fits ? static_cast<size_t>(count) * static_cast<size_t>(elementSize) : 0;

  // The number of bytes moved is not compared with the number asked for: a
  // read that meets the end of the file succeeds.
  if (direction == RecordDirection::Read && (!fits || ::read(fd, buffer, bytes) < 0)) {
    ShowFileError(2, path);
    ::close(fd);
    return false;
  }
  if (direction == RecordDirection::Write &&
      (!fits || ::write(fd, buffer, bytes) != static_cast<ssize_t>(bytes))) {
    ShowFileError(3, path);
    ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

std::optional<std::vector<std::int32_t>> RecordFileIO::ReadInts(const QString& name, int offset,
                                                                int count) {
  if (!FileRecordIO(ProgramDir(), name, RecordDirection::Read, offset, count, RecordMode::Integers))
    return std::nullopt;
  return std::vector<std::int32_t>(intBuf_.begin(), intBuf_.begin() + count);
}

std::optional<std::int32_t> RecordFileIO::ReadInt(const QString& name, int offset) {
  const auto values = ReadInts(name, offset, 1);
  if (!values) return std::nullopt;
  return values->front();
}

bool RecordFileIO::WriteInts(const QString& name, int offset,
                             std::span<const std::int32_t> values) {
  const int count = static_cast<int>(values.size());
  if (count <= kIntCount) std::copy(values.begin(), values.end(), intBuf_.begin());
  return FileRecordIO(ProgramDir(), name, RecordDirection::Write, offset, count,
                      RecordMode::Integers);
}

bool RecordFileIO::WriteInt(const QString& name, int offset, std::int32_t value) {
  return WriteInts(name, offset, std::span<const std::int32_t>(&value, 1));
}

}  // namespace users
