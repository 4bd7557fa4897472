// Registers learners in a loop on the content tree given as the argument,
// until it is killed. The kill test of registration starts it, waits for the
// byte it writes once it is ready, and kills it at a random moment.
//   zorban-register-loop DIR [COUNT PREFIX]
// With COUNT it stops after COUNT names "PREFIX i" (the shared-tree and
// classroom tests run two at once). Each registration goes as the
// registration dialog's does: under the lock of the user files. When a
// lock (or the classroom server's turn) stays taken past its wait (a loaded machine), it tries
// again as a learner would after the box; any other failure ends the loop, its boxes on standard
// error.

#include "platform/contentpaths.h"
#include "platform/testplatform.h"
#include "users/recordfileio.h"
#include "users/registration.h"
#include "users/userfiles.h"

#include <QCoreApplication>

#include <cstdio>

#include <memory>

#include <unistd.h>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2 && argc != 4) return 2;
  const int count = argc == 4 ? QByteArray(argv[2]).toInt() : -1;
  // Qt's arguments, not argv: on Windows argv holds only the code page's
  // characters, and the prefixes are Cyrillic.
  const QStringList arguments = QCoreApplication::arguments();
  const QString prefix = argc == 4 ? arguments.at(3) : QStringLiteral("Ученик");
  platform::ScopedTestPlatform platform;  // a failure box is recorded, never shown
  platform->contentRoot = arguments.at(1);
  auto records = std::make_unique<users::RecordFileIO>();
  if (::write(STDOUT_FILENO, "r", 1) != 1) return 1;
  constexpr int kTries = 20;
  for (int i = 0, tries = 0; count < 0 || i < count;) {
    platform->clearBoxes();
    const QString name = QStringLiteral("%1 %2").arg(prefix).arg(i);
    if (users::RegisterUnderLock(*records, name).number != 0) {
      ++i;
      tries = 0;
      continue;
    }
    const QString boxes = platform->boxTexts().join(QLatin1Char('\n'));
    const bool taken = boxes.contains(QStringLiteral("заняты другой программой")) ||
                       boxes.contains(QStringLiteral("ведет другой компьютер класса"));
    if (!taken || ++tries == kTries) {
      std::fprintf(stderr, "registration %d failed: %s\n", i, qPrintable(boxes));
      return 1;
    }
  }
  return 0;
}
