// A page on its way to the HTML view: its encoding, its text, the style
// repair and the measure that refuses pages Qt cannot lay out; and the
// content tool's findings about the same bytes.

#include "fuzzsupport.h"

#include "reading/pagelimits.h"
#include "reading/pagetext.h"
#include "tools/zorban-content/pagechecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzzing::Bytes(data, size);
  (void)reading::PageEncoding(bytes);
  (void)reading::PageMarkContradicted(bytes);
  const QString html = reading::DecodePage(bytes);
  (void)reading::RepairStyleBlocks(html);
  (void)reading::MeasurePage(bytes.size(), html);
  std::vector<content_tool::Finding> findings;
  (void)content_tool::CheckPageBytes(bytes, QStringLiteral("page.html"), findings);
  return 0;
}
