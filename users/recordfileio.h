#pragma once
// The one access to the binary user files: a run of 32-bit integers (or of
// bytes) moves between a file beside the program and a transfer buffer.
// Failures are shown in a box naming the failed step and the file.
//
// The main window owns the one routine and hands it to the windows that
// need it. Callers take read values from what the typed calls return and
// give the values to write as arguments; the buffers are the routine's own
// and keep their contents between calls, so a read that meets the end of
// the file returns, for the integers it did not find, what the buffer held.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace users {

enum class RecordDirection {
  Read,     // file to buffer
  Write,    // buffer to file
  Neither,  // the file is opened, positioned and closed; nothing moves
};

enum class RecordMode {
  Integers,        // IntBuf, positioned in integers
  Bytes,           // ByteBuf, positioned in bytes
  BytesFromStart,  // ByteBuf, not positioned: from the file's start
};

class RecordFileIO {
 public:
  static constexpr int kIntCount = 450;
  static constexpr int kByteCount = 94000;

  // `count` integers from integer `offset` of `name` in the program's
  // folder; nothing after a failure shown in its box.
  std::optional<std::vector<std::int32_t>> ReadInts(const QString& name, int offset, int count);
  std::optional<std::int32_t> ReadInt(const QString& name, int offset);
  // Writes `values` from integer `offset` on; false after a failure shown
  // in its box.
  bool WriteInts(const QString& name, int offset, std::span<const std::int32_t> values);
  bool WriteInt(const QString& name, int offset, std::int32_t value);

  // The routine itself: true when done, false after a failure shown in
  // its box.
  bool FileRecordIO(const QString& directory, const QString& name, RecordDirection direction,
                    int offset, int count, RecordMode mode);

  // Integer mode buffer; element 0 is the first integer moved.
  const std::array<std::int32_t, kIntCount>& IntBuf() const { return intBuf_; }
  // Byte mode buffer.
  std::array<std::uint8_t, kByteCount>& ByteBuf() { return byteBuf_; }

  // Error box: the text of the step, a line break and the full path.
  static void ShowFileError(int index, const QString& path);

 private:
  std::array<std::int32_t, kIntCount> intBuf_{};
  std::array<std::uint8_t, kByteCount> byteBuf_{};
};

}  // namespace users
