#pragma once
// Small files an administrator keeps outside any content tree (the
// instructor's secret): everyone may read them, only their owner may write
// them. Reading never blocks on a FIFO nor takes more than it asked for;
// writing replaces the file whole, on disk before it returns.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The bytes of the file at `path`; nullopt when there is no such file.
// Throws ContentError naming the file when it is there but cannot be read,
// is not a plain file or holds more than `maxBytes`.
std::optional<QByteArray> ReadSystemFile(const QString& path, qint64 maxBytes);

// Puts `bytes` in the file at `path` through a new file in the same folder,
// flushed to disk and renamed over the old one; the file is left readable
// by all and writable by its owner (0644), a folder made for it 0755.
// Throws ContentError naming the file when it cannot; the old file stays.
void WriteSystemFile(const QString& path, const QByteArray& bytes);

}  // namespace platform
