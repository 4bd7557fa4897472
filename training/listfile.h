#pragma once
// The drill lists: one item per line, positions 1-2 the group number,
// 1-6 the item code (it names the picture), 7 a separator, 8 on the text.

#include "platform/contenttext.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace training {

using platform::TrimControls;

// The entries of the group chooser, in order; the last one stands for every
// group together (sign groups for the sign drills, marking groups for the
// marking drills).
const QStringList& SignGroupEntries();
const QStringList& MarkingGroupEntries();

// Positions 1-6 as they stand.
QString ItemCode(const QString& line);
// Position 8 to the end, trimmed: what names are compared by.
QString ItemName(const QString& line);
// The trimmed line from position 8 on: what a question page shows.
QString ItemText(const QString& line);
// The group number in positions 1-2; nullopt when they are not a number.
std::optional<int> GroupNumber(const QString& line);

struct GroupSelection {
  QStringList lines;             // the chosen group's lines, as far as they were read
  std::vector<int> lineNumbers;  // the file line (from 1) of each
  int badNumberLine = 0;         // file line (from 1) whose group number is no number; 0 if none
};

// Reads the list in file order up to the first line of a later group.
// `group` is the index of the group in the chooser (-1 for typed text);
// `allGroupsIndex` is the index of the entry that stands for every group.
// Reading stops at a line whose group number is no number.
GroupSelection SelectGroup(const QStringList& fileLines, int group, int allGroupsIndex);

// Markings 1.1 ("010100") and 1.2 ("010201") count as one in the rules drill:
// a rule of one is never the first wrong answer to a rule of the other.
bool AreTwinMarkings(const QString& a, const QString& b);

// The line indexes wrong answers of group index `group` are drawn from: every
// line whose group number is group + 1, or every line when `allGroups`.
std::vector<int> GroupCandidates(const QStringList& allLines, int group, bool allGroups);

}  // namespace training
