// Switching the reader's page view to a heavy page: a generated page of the
// size of the imported signs pages (about 32 KB, 42 pictures in a table).
// Target: at most 30 ms median for the switch, painting included.
// The same switches on the real imported signs page run when
// ZORBAN_IMPORTED_TREE names a tree made by `zorban-content import`; the
// tree is read where it lies.

#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/gifwriter.h"
#include "platform/testplatform.h"
#include "reading/CppWebBrowser.h"
#include "reading/pagecache.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPictures = 42;

QImage SignPicture(int n) {
  QImage image(120, 120, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(200, 20, 20), 10));
  painter.setBrush(Qt::white);
  painter.drawEllipse(6, 6, 108, 108);
  painter.setPen(Qt::black);
  painter.setFont(QFont(QStringLiteral("Sans"), 28, QFont::Bold));
  painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
  return image;
}

// A sign page as the importer writes it: one table row per sign, its
// picture beside its number, name and a description of a few lines; and a
// small page to switch from.
class HeavyPageTree {
 public:
  HeavyPageTree() {
    QDir().mkpath(dir_.filePath("FILE/TrafficSigns/images"));
    QString rows;
    const QString description = QStringLiteral(
        "Знак устанавливается перед участком дороги, где водителю следует соблюдать "
        "осторожность; действие знака распространяется до ближайшего перекрестка. ");
    for (int n = 1; n <= kPictures; ++n) {
      const QString picture = QStringLiteral("images/ts%1.gif").arg(n);
      platform::WriteGif(dir_.filePath("FILE/TrafficSigns/" + picture), SignPicture(n));
      rows += QStringLiteral(
                  "\r\n<tr><td align=\"center\" valign=\"middle\"><img src=\"%1\" alt=\"1.%2\">"
                  "</td><td valign=\"middle\"><b>1.%2 Знак номер %2</b><br>%3</td></tr>")
                  .arg(picture)
                  .arg(n)
                  .arg(description.repeated(4));
    }
    const QString head = QStringLiteral(
        "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1251\">\r\n<title>%1</title>\r\n</head>\r\n<body>\r\n");
    WritePage("FILE/TrafficSigns/ts1.html",
              head.arg(QStringLiteral("Группа 1. Предупреждающие знаки")) +
                  "<table border=\"0\" cellpadding=\"4\" cellspacing=\"2\">" + rows +
                  "\r\n</table>\r\n</body>\r\n</html>\r\n");
    WritePage("FILE/TrafficSigns/ts2.html",
              head.arg(QStringLiteral("Группа 2. Знаки приоритета")) +
                  QStringLiteral("<p>Знаки приоритета.</p>\r\n</body>\r\n</html>\r\n"));
    platform_->contentRoot = dir_.path();
  }

  QString heavyPage() const { return dir_.filePath("FILE/TrafficSigns/ts1.html"); }
  QString lightPage() const { return dir_.filePath("FILE/TrafficSigns/ts2.html"); }
  qint64 heavyPageBytes() const { return QFileInfo(heavyPage()).size(); }

 private:
  void WritePage(const QString& relative, const QString& text) {
    QFile file(dir_.filePath(relative));
    file.open(QIODevice::WriteOnly);
    file.write(platform::EncodeCp1251(text));
  }

  QTemporaryDir dir_;
  platform::ScopedTestPlatform platform_;
};

// The page view as the reader shows it, at the size it has in a maximised
// reader of the main window's designed size.
class ShownBrowser {
 public:
  ShownBrowser() {
    browser.KeepShownPages();
    browser.resize(760, 430);
    browser.show();
  }
  // Shows what the last step left for painting, as a real switch would.
  void Paint() { browser.viewport()->repaint(); }

  TCppWebBrowser browser;
};

void BM_SwitchToHeavyPage(benchmark::State& state) {
  HeavyPageTree tree;
  ShownBrowser shown;
  for (auto _ : state) {
    state.PauseTiming();
    shown.browser.Navigate(tree.lightPage());
    shown.Paint();
    state.ResumeTiming();
    shown.browser.Navigate(tree.heavyPage());
    shown.Paint();
  }
  state.counters["page_bytes"] = static_cast<double>(tree.heavyPageBytes());
}
BENCHMARK(BM_SwitchToHeavyPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeavyPageBack(benchmark::State& state) {
  HeavyPageTree tree;
  ShownBrowser shown;
  shown.browser.Navigate(tree.heavyPage());
  shown.browser.Navigate(tree.lightPage());
  for (auto _ : state) {
    shown.browser.GoBack();
    shown.Paint();
    state.PauseTiming();
    shown.browser.GoForward();
    shown.Paint();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeavyPageBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first showing in a fresh view: nothing of the page is kept yet, no
// picture decoded.
void BM_HeavyPageFirstShow(benchmark::State& state) {
  HeavyPageTree tree;
  for (auto _ : state) {
    state.PauseTiming();
    reading::ReaderPictures()->clear();
    auto shown = std::make_unique<ShownBrowser>();
    state.ResumeTiming();
    shown->browser.Navigate(tree.heavyPage());
    shown->Paint();
    state.PauseTiming();
    shown.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeavyPageFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The imported tree named by ZORBAN_IMPORTED_TREE, or empty (and the
// benchmark skipped) when there is none.
QString ImportedTree(benchmark::State& state) {
  const QString root = qEnvironmentVariable("ZORBAN_IMPORTED_TREE");
  if (root.isEmpty() || !QFileInfo::exists(root + "/FILE/TrafficSigns/ts001.html")) {
    state.SkipWithError("ZORBAN_IMPORTED_TREE names no imported tree");
    return {};
  }
  return root;
}

// The first signs page (warning signs, 42 pictures) from the second.
void BM_SwitchToImportedSignsPage(benchmark::State& state) {
  const QString root = ImportedTree(state);
  if (root.isEmpty()) return;
  platform::ScopedTestPlatform platform;
  platform->contentRoot = root;
  const QString signs = root + "/FILE/TrafficSigns/ts001.html";
  const QString other = root + "/FILE/TrafficSigns/ts002.html";
  ShownBrowser shown;
  for (auto _ : state) {
    state.PauseTiming();
    shown.browser.Navigate(other);
    shown.Paint();
    state.ResumeTiming();
    shown.browser.Navigate(signs);
    shown.Paint();
  }
  state.counters["page_bytes"] = static_cast<double>(QFileInfo(signs).size());
}
BENCHMARK(BM_SwitchToImportedSignsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportedSignsPageFirstShow(benchmark::State& state) {
  const QString root = ImportedTree(state);
  if (root.isEmpty()) return;
  platform::ScopedTestPlatform platform;
  platform->contentRoot = root;
  for (auto _ : state) {
    state.PauseTiming();
    reading::ReaderPictures()->clear();
    auto shown = std::make_unique<ShownBrowser>();
    state.ResumeTiming();
    shown->browser.Navigate(root + "/FILE/TrafficSigns/ts001.html");
    shown->Paint();
    state.PauseTiming();
    shown.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportedSignsPageFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
