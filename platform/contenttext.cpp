#include "platform/contenttext.h"

#include "platform/contenterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

#include <sys/resource.h>
#include <cerrno>

namespace platform {

QString DecodeCp1251(const QByteArray& bytes) {
  QStringDecoder decoder("windows-1251");
  return decoder.decode(bytes);
}

QByteArray EncodeCp1251(const QString& text, bool* ok) {
  QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
  QByteArray bytes = encoder.encode(text);
  if (ok) *ok = !encoder.hasError();
  if (encoder.hasError()) bytes.replace('\x1a', '?');
  return bytes;
}

bool IsCp1251Representable(const QString& text) {
  bool ok = false;
  EncodeCp1251(text, &ok);
  return ok;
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
  QFile file(path);
  // A FIFO or a device would block open() or never end.
  if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
    throw ContentError(QStringLiteral("Не удается открыть файл %1: не обычный файл").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    throw ContentError(
        QStringLiteral("Не удается открыть файл %1: %2").arg(path, file.errorString()));
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw ContentError(QStringLiteral("Ошибка чтения файла %1: %2").arg(path, file.errorString()));
  return bytes;
}

QStringList ReadContentLines(const QString& path) {
  return SplitContentLines(DecodeCp1251(ReadContentBytes(path)));
}

namespace {

// Why a write failed, in words a learner can act on: a write cut short by
// the process's file-size limit says so instead of "Unknown error".
QString WriteFailureReason(const QFileDevice& file, int error, qint64 size) {
  struct rlimit limit {};
  const bool overLimit = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                         limit.rlim_cur != RLIM_INFINITY &&
                         static_cast<rlim_t>(size) > limit.rlim_cur;
  if (error == EFBIG || overLimit)
    return QStringLiteral("файл больше предельного размера файлов, заданного системой (%1 байт)")
        .arg(static_cast<qulonglong>(limit.rlim_cur));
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
  // The replaced file's mode is kept.
  if (mode) QFile::setPermissions(path, *mode);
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
