// The drill lists: every line as the name and placement drills and the
// content tool read it, and every group of the group box.

#include "fuzzsupport.h"

#include "tools/zorban-content/contentrules.h"
#include "training/listfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QStringList lines = fuzzing::ContentLines(data, size);
  QString previous;
  for (const QString& line : lines) {
    (void)training::ItemCode(line);
    (void)training::ItemName(line);
    (void)training::ItemText(line);
    (void)training::GroupNumber(line);
    QString problem;
    (void)content_tool::ParseListLine(line, &problem);
    (void)training::AreTwinMarkings(training::ItemCode(previous), training::ItemCode(line));
    previous = line;
  }
  const int groups = static_cast<int>(training::SignGroupEntries().size());
  for (int group = 0; group <= groups; ++group) {
    (void)training::SelectGroup(lines, group, groups);
    (void)training::GroupCandidates(lines, group, group == groups);
  }
  return 0;
}
