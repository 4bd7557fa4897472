// The chapter scan: the title of a page as the reader's chapter box reads
// it, alone and from a folder of pages (the input split into two pages).

#include "fuzzsupport.h"

#include "reading/chaptertitle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray page = fuzzing::Bytes(data, size);
  (void)reading::FindPageTitle(page);
  static reading::PageTitleReader reader;  // kept: it reuses its decoder across pages
  (void)reader(page);
  const qsizetype half = page.size() / 2;
  fuzzing::WriteFile("FILE/PDD/pdd001.html", page.left(half));
  fuzzing::WriteFile("FILE/PDD/pdd002.html", page.mid(half));
  (void)reading::ScanChapters(fuzzing::Tree() + QStringLiteral("/FILE/PDD"), QStringLiteral("pdd"));
  return 0;
}
