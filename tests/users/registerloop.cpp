// Registers learners in a loop on the content tree given as the argument,
// until it is killed. The kill test of registration starts it, waits for the
// byte it writes once it is ready, and kills it at a random moment.

#include "platform/contentpaths.h"
#include "platform/testplatform.h"
#include "users/recordfileio.h"
#include "users/registration.h"
#include "users/userfiles.h"

#include <QCoreApplication>

#include <memory>

#include <unistd.h>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) return 2;
  platform::ScopedTestPlatform platform;  // a failure box is recorded, never shown
  ProgramDir = QString::fromLocal8Bit(argv[1]);
  auto records = std::make_unique<users::RecordFileIO>();
  if (::write(STDOUT_FILENO, "r", 1) != 1) return 1;
  for (int i = 0;; ++i)
    users::RegisterName(*records, ReadUserNames(), QStringLiteral("Ученик %1").arg(i));
}
