// One turn of the sign-name drill: three question pages written, three text
// views loaded, three pictures loaded, the page laid out. Timed on the wall
// clock beside the CPU time; writing the three question pages, the disk
// part of a turn, is timed on its own.

#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/gifwriter.h"
#include "platform/testplatform.h"
#include "tests/support/drillstate.h"
#include "training/BILET.h"
#include "training/questionpage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A content tree with a list of thirty signs in group 1 and their pictures.
void WriteTree(const QString& root) {
  QDir().mkpath(root + "/FILE/TrafficSigns/images");
  QDir().mkpath(root + "/lists");
  QStringList lines;
  for (int i = 1; i <= 30; ++i) {
    const QString code = QStringLiteral("01%1").arg(i, 2, 10, QChar('0')) + "01";
    lines << code + QStringLiteral(" 1.%1 Предупреждающий знак номер %1 с названием средней длины")
                        .arg(i);
    QImage image(64, 58, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(QColor(220, 20, 20));
    painter.drawEllipse(2, 2, 60, 54);
    painter.end();
    platform::WriteGif(root + "/FILE/TrafficSigns/images/ts" + code + ".gif", image);
  }
  platform::WriteContentLines(root + "/lists/trafficslist.html", lines);
}

void BM_SignNameTurn(benchmark::State& state) {
  QTemporaryDir dir;
  WriteTree(dir.path());
  platform::ScopedTestPlatform testPlatform;
  testPlatform->contentRoot = dir.path();
  {
    TBil window;
    window.SetupMode(tmSignNames, nullptr);
    window.FFontSize = 8;
    window.resize(1000, 760);
    window.show();
    window.ComboBox1->setCurrentIndex(0);
    window.ComboBox1Change();
    int second = 0;
    for (auto _ : state) {
      testPlatform->now = QDateTime(QDate(2026, 1, 1), QTime(12, 0, second++ % 60));
      window.Button1Click();
      benchmark::DoNotOptimize(testing_support::PickOf(window, 2));
    }
  }
}
BENCHMARK(BM_SignNameTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteThreeQuestionPages(benchmark::State& state) {
  QTemporaryDir dir;
  const QByteArray page = training::QuestionPageBytes(
      QStringLiteral("№ 1  1.1 Предупреждающий знак номер 1 с названием средней длины"), 8);
  for (auto _ : state)
    for (int slot = 1; slot <= 3; ++slot)
      training::WriteQuestionPage(dir.filePath(QStringLiteral("t%1.html").arg(slot)), page);
}
BENCHMARK(BM_WriteThreeQuestionPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
