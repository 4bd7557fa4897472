#pragma once
// The document collections of the reader: what each is called, what the
// chapter box asks for and where its numbered pages live.

#include <QString>

enum DocKind : int {
  dkRules = 1,
  dkSigns = 2,
  dkMarkings = 3,
  dkFaults = 4,
  dkRecords = 5,
};

namespace reading {

struct DocKindInfo {
  int kind;
  const char* caption;  // window caption (UTF-8)
  const char* prompt;   // text of the chapter box before a choice (UTF-8)
  const char* folder;   // collection folder under ProgramDir, "\"-separated
  const char* stem;     // page file name before the number
};

// The entry of a kind, or nullptr for a number outside 1..5.
const DocKindInfo* FindDocKind(int kind);

// "\FILE\PDD\pdd007.html": the page file of a kind, relative to ProgramDir;
// the number has at least three digits. Empty for an unknown kind.
QString PageRelativePath(int kind, int page);

}  // namespace reading
