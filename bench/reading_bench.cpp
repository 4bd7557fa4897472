// Building the chapter list of a collection of 1000 page files. Target: at
// most 20 ms per build.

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

#include <memory>

namespace {

constexpr int kPages = 1000;

// A content tree with kPages rules pages, each a head with the title a few
// lines down and a body of a few kilobytes, as real pages are.
class Collection {
 public:
  Collection() {
    QDir().mkpath(dir_.filePath("FILE/PDD"));
    QString body;
    for (int i = 0; i < 40; ++i)
      body +=
          QStringLiteral("<p>%1. Водитель обязан соблюдать требования знаков и разметки.</p>\r\n")
              .arg(i + 1);
    for (int k = 1; k <= kPages; ++k) {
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
    ProgramDir = dir_.path();
  }
  QString folder() const { return dir_.filePath("FILE/PDD"); }

 private:
  QTemporaryDir dir_;
};

Collection& Pages() {
  static Collection collection;
  return collection;
}

void BM_ScanChapters(benchmark::State& state) {
  const QString folder = Pages().folder();
  for (auto _ : state) {
    const reading::ChapterList list = reading::ScanChapters(folder, "pdd");
    if (list.pageCount != kPages) state.SkipWithError("wrong page count");
    benchmark::DoNotOptimize(list.entries.size());
  }
}
BENCHMARK(BM_ScanChapters)->Unit(benchmark::kMillisecond);

// The reader's own BuildChapterList: the scan plus filling the chapter box.
void BM_ReaderBuildChapterList(benchmark::State& state) {
  Pages();
  platform::ScopedTestPlatform testPlatform;
  testPlatform->contentRoot = ProgramDir;
  TFormPdd reader;
  reader.FKind = dkRules;
  for (auto _ : state) {
    reader.BuildChapterList();
    if (reader.FPageCount != kPages) state.SkipWithError("wrong page count");
  }
}
BENCHMARK(BM_ReaderBuildChapterList)->Unit(benchmark::kMillisecond);

}  // namespace
