#pragma once
// Texts of the content tree: 8-bit Windows-1251, lines ending at CR LF, a
// lone CR or a lone LF; written lines end in CR LF.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

QString DecodeCp1251(const QByteArray& bytes);
// Encodes text as Windows-1251; `ok` is false when a character has no
// Windows-1251 form (it is then written as "?").
QByteArray EncodeCp1251(const QString& text, bool* ok = nullptr);
bool IsCp1251Representable(const QString& text);

// The text without leading and trailing characters of code 32 or below.
QString TrimControls(const QString& text);

// Splits at CR LF, lone CR and lone LF; a final line without an end is still
// a line, an empty text has no lines.
QStringList SplitContentLines(const QString& text);

// Reads a whole content file as lines; throws ContentError naming the file
// when it cannot be opened or read.
QStringList ReadContentLines(const QString& path);
QByteArray ReadContentBytes(const QString& path);

// Writes every line followed by CR LF. The new text goes to a temporary file
// that then replaces the old one, so a crash or a full disk never leaves a
// half-written file. Throws ContentError naming the file on failure.
// The mode of a replaced file is kept. A write cut short by the file-size
// limit says so.
void WriteContentLines(const QString& path, const QStringList& lines);
void WriteContentBytes(const QString& path, const QByteArray& bytes);

// Throws ContentError naming the file when it exists and its mode carries
// no write bit, whoever runs the program.
void RefuseReadOnlyFile(const QString& path);

// Removes the new files of saves that were cut short ("name.XXXXXX" beside
// "name") last changed more than a minute before `now`.
void RemoveStaleTemporaryFiles(const QString& folder, const QDateTime& now);

// Reads a content file's decimal integer text in the platform's manner:
// throws ContentError "'x' is not a valid integer value" style messages.
int StrToInt(const QString& text);

}  // namespace platform
