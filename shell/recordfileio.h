#pragma once
// The one access to the binary user files: a run of 32-bit integers (or of
// bytes) moves between a file beside the program and a transfer buffer.
// Failures are shown in a box naming the failed step and the file.

#include <QString>

#include <array>
#include <cstdint>

class RecordFileIO {
 public:
  static constexpr int kIntCount = 450;
  static constexpr int kByteCount = 94000;

  // Integer mode buffer; element 0 is the first integer moved.
  std::array<std::int32_t, kIntCount> IntBuf{};
  // Byte mode buffer.
  std::array<std::uint8_t, kByteCount> ByteBuf{};

  // direction: 0 read, 1 write, other values move nothing.
  // mode: 0 integers, 1 bytes, other values bytes without positioning.
  // Returns 0 on success, 1 on a failure already shown to the user.
  int FileRecordIO(const QString& directory, const QString& name, int direction, int offset,
                   int count, int mode);

  // Error box: the text of the step, a line break and the full path.
  static void ShowFileError(int index, const QString& path);
};
