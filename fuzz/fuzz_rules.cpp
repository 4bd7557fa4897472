// The rules text: a saved official text split into pages (as import-rules
// reads it), the citations of an explanation, and the index of rules pages
// made from the input and from the split.

#include "fuzzsupport.h"

#include "rules/citations.h"
#include "rules/rulesindex.h"
#include "tools/zorban-content/officialrules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzzing::Bytes(data, size);
  const content_tool::OfficialText text = content_tool::OfficialTextLines(bytes);
  const content_tool::OfficialRules split =
      content_tool::SplitOfficialRules(text.lines, text.numbers);
  QStringList pages;
  for (const content_tool::RulesPage& page : split.pages) pages << page.html;
  const QString whole = QString::fromUtf8(bytes);
  pages << whole;
  const rules::RulesIndex index = rules::RulesIndex::FromPages(pages);
  (void)rules::TallyCitations({whole}, index);
  return 0;
}
