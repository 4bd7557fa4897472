// Building the chapter list of a collection of page files, at three sizes
// so that growth worse than linear shows. Target: at most 20 ms per build
// of 1000 pages.

#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/testplatform.h"
#include "reading/PDD.h"
#include "reading/chaptertitle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// A content tree with `pages` rules pages, each a head with the title a few
// lines down and a body of a few kilobytes, as real pages are.
class Collection {
 public:
  explicit Collection(int pages) {
    QDir().mkpath(dir_.filePath("FILE/PDD"));
    QString body;
    for (int i = 0; i < 40; ++i)
      body +=
          QStringLiteral("<p>%1. Водитель обязан соблюдать требования знаков и разметки.</p>\r\n")
              .arg(i + 1);
    for (int k = 1; k <= pages; ++k) {
      QFile file(dir_.filePath(QString::asprintf("FILE/PDD/pdd%03d.html", k)));
      file.open(QIODevice::WriteOnly);
      file.write(platform::EncodeCp1251(
          QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=windows-1251\">\r\n"
                         "<title>Раздел %1. Общие положения</title>\r\n</head>\r\n<body>\r\n%2"
                         "</body>\r\n</html>\r\n")
              .arg(k)
              .arg(body)));
    }
  }
  QString folder() const { return dir_.filePath("FILE/PDD"); }
  QString root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// One collection per size, written once for the run.
const Collection& Pages(int pages) {
  static std::map<int, std::unique_ptr<Collection>> collections;
  auto& collection = collections[pages];
  if (!collection) collection = std::make_unique<Collection>(pages);
  return *collection;
}

void BM_ScanChapters(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const QString folder = Pages(pages).folder();
  platform::ScopedTestPlatform testPlatform;
  testPlatform->contentRoot = Pages(pages).root();
  for (auto _ : state) {
    const reading::ChapterList list = reading::ScanChapters(folder, "pdd");
    if (list.pageCount != pages) state.SkipWithError("wrong page count");
    benchmark::DoNotOptimize(list.entries.size());
  }
  state.SetComplexityN(pages);
}
BENCHMARK(BM_ScanChapters)
    ->Unit(benchmark::kMillisecond)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Complexity();

// The reader's own BuildChapterList: the scan plus filling the chapter box.
void BM_ReaderBuildChapterList(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const QString root = Pages(pages).root();
  platform::ScopedTestPlatform testPlatform;
  testPlatform->contentRoot = root;
  TFormPdd reader;
  reader.FKind = dkRules;
  for (auto _ : state) {
    reader.BuildChapterList();
    if (reader.FPageCount != pages) state.SkipWithError("wrong page count");
  }
  state.SetComplexityN(pages);
}
BENCHMARK(BM_ReaderBuildChapterList)
    ->Unit(benchmark::kMillisecond)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Complexity();

}  // namespace
