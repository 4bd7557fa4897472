#include "platform/contenttext.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/filemodes.h"
#include "platform/osfacilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

#include <cerrno>

namespace platform {

namespace {

// The characters of bytes 0x80..0xFF; below 0x80 a byte is its character.
// 0x98, unassigned, stands for U+0098, as the system's converter reads it.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

// The byte of a character past U+007F; 0 when Windows-1251 has none.
char ByteOfHigh(char16_t c) {
  // А..я, 0xC0..0xFF, are in order.
  if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
  for (int i = 0; i < 64; ++i)
    if (kCp1251High[i] == c) return static_cast<char>(0x80 + i);
  return 0;
}

}  // namespace

QString DecodeCp1251(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    *out++ = b < 0x80    ? QChar(b)
             : b >= 0xC0 ? QChar(0x0410 + (b - 0xC0))
                         : QChar(kCp1251High[b - 0x80]);
  }
  return text;
}

QByteArray EncodeCp1251(QStringView text, bool* ok) {
  QByteArray bytes;
  bytes.reserve(text.size());
  bool all = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    const char byte = ByteOfHigh(c);
    if (!byte) {
      all = false;
      // A pair of surrogates is one character, and one "?".
      if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    bytes += byte ? byte : '?';
  }
  if (ok) *ok = all;
  return bytes;
}

bool IsCp1251Representable(QStringView text) {
  bool ok = false;
  EncodeCp1251(text, &ok);
  return ok;
}

bool IsCp1251Name(QByteArrayView name) {
  for (const char* known : {"windows-1251", "cp1251", "x-cp1251"})
    if (name.compare(QByteArrayView(known), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TrimControls(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start).unicode() <= 32) ++start;
  while (end > start && text.at(end - 1).unicode() <= 32) --end;
  return text.mid(start, end - start);
}

QStringList SplitContentLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (c != '\r' && c != '\n') continue;
    lines << text.mid(start, i - start);
    if (c == '\r' && i + 1 < size && text.at(i + 1) == '\n') ++i;
    start = i + 1;
  }
  if (start < size) lines << text.mid(start);
  return lines;
}

QByteArray ReadContentBytes(const QString& path) {
  ContentFile file = ReadContentFile(path);
  if (!file.read()) throw ContentError(file.error);
  return std::move(file.bytes);
}

QStringList ReadContentLines(const QString& path) {
  return SplitContentLines(DecodeCp1251(ReadContentBytes(path)));
}

namespace {

// Why a write failed, in words a learner can act on: a write cut short by
// the process's file-size limit says so instead of "Unknown error".
QString WriteFailureReason(const QFileDevice& file, int error, qint64 size) {
  const std::optional<quint64> limit = FileSizeLimit();
  const bool overLimit = limit && *limit != kNoFileSizeLimit && static_cast<quint64>(size) > *limit;
  if (error == EFBIG || overLimit)
    return QStringLiteral("файл больше предельного размера файлов, заданного системой (%1 байт)")
        .arg(static_cast<qulonglong>(limit.value_or(0)));
  if (error == ENOSPC) return QStringLiteral("на диске нет места");
  return file.errorString();
}

}  // namespace

void RefuseReadOnlyFile(const QString& path) {
  // The mode is asked, not the running user's rights: an administrator
  // could write anything.
  const QFileInfo info(path);
  const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  if (info.exists() && (info.permissions() & writable) == 0)
    throw ContentError(
        QStringLiteral("Не удается записать файл %1: файл только для чтения").arg(path));
}

void WriteContentBytes(const QString& path, const QByteArray& bytes) {
  const QFileInfo old(path);
  const std::optional<QFileDevice::Permissions> mode =
      old.exists() ? std::optional(old.permissions()) : std::nullopt;
  QSaveFile file(path);
  // Unbuffered, so that a write cut short by a full disk is seen here and
  // the old file is kept instead of being replaced by a truncated one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw ContentError(
        QStringLiteral("Не удается создать файл %1: %2").arg(path, file.errorString()));
  errno = 0;
  const qint64 written = file.write(bytes);
  const int error = errno;
  if (written != bytes.size()) {
    const QString reason = WriteFailureReason(file, error, bytes.size());
    file.cancelWriting();
    file.commit();
    throw ContentError(QStringLiteral("Ошибка записи в файл %1: %2").arg(path, reason));
  }
  if (!file.commit())
    throw ContentError(QStringLiteral("Ошибка записи в файл %1: %2").arg(path, file.errorString()));
  // The replaced file's mode is kept; a new one is shared as its folder is.
  if (mode)
    QFile::setPermissions(path, *mode);
  else
    SetNewFileMode(path);
}

namespace {

bool IsAsciiLetterOrDigit(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// "NAME.XXXXXX" (six ASCII letters or digits, as QSaveFile names its new
// file): NAME; empty for any other name. Plain comparisons: this runs at
// every start, where a regular expression would load its compiler.
QString ReplacedFileName(const QString& name) {
  constexpr int kSuffix = 6;
  if (name.size() < kSuffix + 2 || name[name.size() - kSuffix - 1] != u'.') return {};
  for (int i = name.size() - kSuffix; i < name.size(); ++i)
    if (!IsAsciiLetterOrDigit(name[i])) return {};
  return name.left(name.size() - kSuffix - 1);
}

}  // namespace

void RemoveStaleTemporaryFiles(const QString& folder, const QDateTime& now) {
  const QDir dir(folder);
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
    const QString replaced = ReplacedFileName(entry.fileName());
    // Only a new file beside the file it was to replace, and only one that
    // no running save can still be writing.
    if (replaced.isEmpty() || entry.isSymLink() || !QFileInfo(dir.filePath(replaced)).isFile())
      continue;
    if (entry.lastModified().secsTo(now) > 60) QFile::remove(entry.filePath());
  }
}

void WriteContentLines(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += EncodeCp1251(line);
    bytes += "\r\n";
  }
  WriteContentBytes(path, bytes);
}

int StrToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok || text.trimmed() != text)
    throw ContentError(QStringLiteral("'%1' - недопустимое целое число").arg(text));
  return value;
}

}  // namespace platform
