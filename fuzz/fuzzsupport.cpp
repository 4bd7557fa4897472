#include "fuzzsupport.h"

#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/testplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace fuzzing {
namespace {

int argc = 1;
char name[] = "fuzz";
char* argv[] = {name, nullptr};

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

}  // namespace

void Start(bool gui) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept for the whole run (and reachable, so no leak is reported).
  static QCoreApplication* application =
      gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv);
  static auto* testPlatform = new platform::ScopedTestPlatform();
  (void)application;
  (void)testPlatform;
  for (const char* folder : {"Base", "FILE/PDD", "lists", "Designe"})
    QDir(Scratch().path()).mkpath(QLatin1String(folder));
  (*testPlatform)->contentRoot = Scratch().path();
}

QString Tree() { return Scratch().path(); }

void WriteFile(const QString& relative, const QByteArray& bytes) {
  QFile file(Tree() + '/' + relative);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QStringList ContentLines(const uint8_t* data, size_t size) {
  return platform::SplitContentLines(platform::DecodeCp1251(Bytes(data, size)));
}

}  // namespace fuzzing

// Weak: a target that needs more set-up defines its own, which wins.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::Start();
  return 0;
}
