#include "platform/contenttext.h"

#include "platform/contenterror.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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

void WriteContentBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Unbuffered, so that a write cut short by a full disk is seen here and
  // the old file is kept instead of being replaced by a truncated one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw ContentError(
        QStringLiteral("Не удается создать файл %1: %2").arg(path, file.errorString()));
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    file.commit();
    throw ContentError(QStringLiteral("Ошибка записи в файл %1: %2").arg(path, reason));
  }
  if (!file.commit())
    throw ContentError(QStringLiteral("Ошибка записи в файл %1: %2").arg(path, file.errorString()));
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
