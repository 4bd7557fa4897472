#pragma once
// The rules by which the program reads its content tree, as the content tool
// needs them: list lines of the drills, the question banks and their two
// loadings, the title search of the chapter list, the fixed group tables.
// Kept free of file access so that each rule can be tried with a table.

#include "platform/contenttext.h"
#include "training/listfile.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace content_tool {

using platform::TrimControls;

// ---- Drill lists ----------------------------------------------------------

struct ListFile {
  const char* path;  // relative to the tree, as the program names it
  bool signs;        // sign pictures (else marking pictures)
  bool placement;    // one rule per line (else one name per line)
};
const std::vector<ListFile>& ListFiles();

// The groups the group box offers, from 1; the entry after them stands for
// all groups together.
QStringList SignGroupNames();
QStringList MarkingGroupNames();

using training::AreTwinMarkings;

struct ListLine {
  int group = 0;
  QString code;  // positions 1-6
  QString text;  // position 8 on, as it stands
  QString name;  // the text trimmed: what the drills compare
};
// Parses one line; on a fault returns nullopt and the message in `problem`.
std::optional<ListLine> ParseListLine(const QString& line, QString* problem);
// A code usable as part of a picture name: letters and digits only.
bool IsPlainCode(const QString& code);
QString SignPicture(const QString& code);     // "FILE/TrafficSigns/images/ts<code>.gif"
QString MarkingPicture(const QString& code);  // "FILE/Marking/images/mark<code>.gif"
// The pictures of the numbers 1 to 3 of the answer positions: the placement
// drill's, then those of the exam's numbered options.
inline constexpr const char* kNumberPictures[] = {
    "FILE/TrafficSigns/images/ts1.gif",   "FILE/TrafficSigns/images/ts2.gif",
    "FILE/TrafficSigns/images/ts3.gif",   "FILE/Marking/images/mark250101.gif",
    "FILE/Marking/images/mark250102.gif", "FILE/Marking/images/mark250103.gif",
};

// ---- Question banks -------------------------------------------------------

enum class BankLoading {
  Unchanged,  // every line as it stands
  DropBlank,  // lines trimmed, empty ones left out
  DropZero,   // lines trimmed, lines "0" left out
};

struct BankFile {
  const char* path;
  BankLoading exam;  // how the exam and the competition take it
  bool drill;        // a bank drill takes it unchanged
};
const std::vector<BankFile>& BankFiles();

// The lines a loading keeps, with the index of each in the file.
struct LoadedLine {
  QString text;
  int source = 0;
};
std::vector<LoadedLine> LoadBank(const QStringList& lines, BankLoading loading);

// A number question's key: its first eight characters, upper-cased, read
// "MARK2501".
bool IsNumberKey(const QString& key);
// The right option 1..3 of a number key, or 0 when its tenth character is no
// such digit.
int NumberKeyOption(const QString& key);
// The picture file of a picture name: "TS..." a sign, "MA..." a marking;
// empty for any other name.
QString QuestionPicture(const QString& name);

// ---- Document collections -------------------------------------------------

struct Collection {
  const char* folder;  // "FILE/PDD"
  const char* prefix;  // "pdd"
};
const std::vector<Collection>& Collections();
QString PageFileName(const Collection& collection, int page);  // "pdd001.html"
// The names of the collection's page files, letter case aside; the page
// number is the first capture ("pdd1.html" and "PDD001.html" alike).
QRegularExpression PageFilePattern(const Collection& collection);

// The chapter-list entry of one line, when the line holds a title tag.
// `closed` tells whether the closing tag stands on the same line (otherwise
// the entry is the whole line, tags included).
struct TitleEntry {
  QString entry;
  bool closed = true;
};
std::optional<TitleEntry> TitleOfLine(const QString& line);
// The entry of a page: the first line holding a title decides.
struct PageTitle {
  TitleEntry title;
  int line = 0;  // from 0
};
std::optional<PageTitle> TitleOfPage(const QStringList& lines);

// ---- Texts ----------------------------------------------------------------

// Where a byte sequence cannot be Windows-1251 text: the line numbers (from
// 1) holding byte 0x98, which has no character in that code page.
std::vector<int> UndefinedCp1251Lines(const QByteArray& bytes);
// A file saved as UTF-8 by mistake still decodes as Windows-1251, but every
// letter beyond ASCII comes out as two wrong ones. When the whole text is
// valid UTF-8 and holds such a letter, the line (from 1) of the first one;
// 0 otherwise (real Windows-1251 Russian text is never valid UTF-8).
int Utf8TextLine(const QByteArray& bytes);

// The local pictures an HTML text refers to (<img src="...">), as written.
QStringList ImageSources(const QString& html);

}  // namespace content_tool
