// The importer's reading of the data set's JSON files: the first byte picks
// the file (signs, markings, a ticket, the penalties) that the rest of the
// input becomes in an otherwise empty data set; the import then runs into a
// scratch tree.

#include "fuzzsupport.h"

#include "platform/contenterror.h"
#include "tools/zorban-content/importer.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

QTemporaryDir& Dataset() {
  static QTemporaryDir dir;
  return dir;
}

const char* const kFiles[] = {"signs/signs.json", "markup/markup.json",
                              "questions/A_B/tickets/Билет 1.json", "penalties/penalties.json"};

void Write(const QString& relative, const QByteArray& bytes) {
  const QString path = Dataset().path() + '/' + relative;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::Start(true);
  QDir().mkpath(Dataset().path() + "/questions/A_B/topics");
  // A sample tree of nothing but its page folder: the import copies no
  // sample parts on every run.
  QDir().mkpath(fuzzing::Tree() + "/sample/FILE");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* file : kFiles) Write(QString::fromUtf8(file), "{}");
  Write(QStringLiteral("questions/A_B/tickets/Билет 1.json"), "[]");
  Write(QString::fromUtf8(kFiles[fuzzing::Selector(data, size) % 4]), fuzzing::Rest(data, size));
  content_tool::ImportOptions options;
  options.dataset = Dataset().path();
  options.target = fuzzing::Tree() + QStringLiteral("/imported");
  options.sample = fuzzing::Tree() + QStringLiteral("/sample");
  try {
    (void)content_tool::ImportDataset(options);
  } catch (const platform::ContentError&) {
  }
  return 0;
}
