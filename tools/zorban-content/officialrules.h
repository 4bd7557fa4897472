#pragma once
// `zorban-content import-rules FILE TREE`: the rules as a learner or a
// school saves them from the official legal publication (HTML or plain
// text, UTF-8 or Windows-1251) become the reader's rules pages: one page
// per section ("Раздел 8. Начало движения, маневрирование"), then the
// Основные положения and the list of faults, one anchor per point named by
// its key (rules/citations.h). Sections are "N. Title" lines in order from
// "1. Общие положения",
// points "N.M." lines of the section being read (sub-points "N.M.K.",
// "N.M(1)."); other lines continue the point before them. What stands
// before the first section, in the annexes of signs and markings, or is
// numbered out of order is not placed and is reported with its line.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace content_tool {

struct RulesPage {
  QString title;  // the reader's chapter entry
  QString html;   // the whole page
};

struct OfficialRules {
  QList<RulesPage> pages;
  int sections = 0;
  int points = 0;        // rules, Основные положения and the list of faults
  QStringList unplaced;  // "строка 12: ..." or "строки 40–90: ...", Russian
};

// The text of the file: HTML reduced to its lines of text, decoded by its
// byte-order mark, its declared charset, as UTF-8 when it is valid UTF-8,
// else as Windows-1251; with each line the file's line it starts on.
struct OfficialText {
  QStringList lines;
  QList<int> numbers;
};
OfficialText OfficialTextLines(const QByteArray& bytes);

// Splits the lines into pages; `numbers` are the file's line numbers of the
// lines (1, 2, ... when empty). Pure.
OfficialRules SplitOfficialRules(const QStringList& lines, const QList<int>& numbers = {});

struct RulesImportResult {
  bool written = false;
  QStringList lines;  // the report, Russian
};

// Reads `file`, writes the pages into `tree`/FILE/PDD (Windows-1251, any
// character outside it as an HTML reference) and removes the pages after
// the last one written, so the reader lists these and no others. Nothing is
// written when no section is found. Throws platform::ContentError when the
// file or the tree cannot be used.
RulesImportResult ImportOfficialRules(const QString& file, const QString& tree);

}  // namespace content_tool
