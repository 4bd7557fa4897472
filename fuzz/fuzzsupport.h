#pragma once
// What every fuzz target shares: a Qt application on the offscreen
// platform, the test platform (boxes recorded, never shown) and a scratch
// content tree made the program directory.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Call once from LLVMFuzzerInitialize; `gui` starts a QGuiApplication.
// A target without an LLVMFuzzerInitialize of its own gets Start() alone.
void Start(bool gui = false);

// The scratch content tree (ProgramDir), with Base, FILE and lists.
QString Tree();

// Writes bytes to a path relative to the tree.
void WriteFile(const QString& relative, const QByteArray& bytes);

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as the lines of a Windows-1251 content file.
QStringList ContentLines(const uint8_t* data, size_t size);

// Splits an input at its first byte: the selector, and the rest.
inline int Selector(const uint8_t* data, size_t size) { return size == 0 ? 0 : data[0]; }
inline QByteArray Rest(const uint8_t* data, size_t size) {
  return size == 0 ? QByteArray() : Bytes(data + 1, size - 1);
}

}  // namespace fuzzing
