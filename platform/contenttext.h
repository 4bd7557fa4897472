#pragma once
// Texts of the content tree: 8-bit Windows-1251, lines ending at CR LF, a
// lone CR or a lone LF; written lines end in CR LF.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

// Windows-1251 by its own table, the same as the system's converter: the
// converter would load ICU's conversion code and tables (about 1 MiB) for
// the users list, every content file and every page.
QString DecodeCp1251(QByteArrayView bytes);
// Encodes text as Windows-1251; `ok` is false when a character has no
// Windows-1251 form (it is then written as "?").
QByteArray EncodeCp1251(QStringView text, bool* ok = nullptr);
bool IsCp1251Representable(QStringView text);
// Whether an encoding's name (as pages declare it) is Windows-1251.
bool IsCp1251Name(QByteArrayView name);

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
// The mode of a replaced file is kept; a new file takes SetNewFileMode's
// (platform/filemodes.h). A write cut short by the file-size limit says so.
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
