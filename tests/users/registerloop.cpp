// Registers learners on the content tree given as the first argument.
//   zorban-register-loop ROOT             registers until it is killed (the
//                                         kill test of registration kills it
//                                         at a random moment)
//   zorban-register-loop ROOT COUNT TAG   waits for a byte on its standard
//                                         input, registers "TAG 1" to
//                                         "TAG COUNT" and ends (two of them
//                                         register on one tree at once)
// Either way it writes one byte to its standard output once it is ready.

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
  if (argc != 2 && argc != 4) return 2;
  platform::ScopedTestPlatform platform;  // a failure box is recorded, never shown
  ProgramDir = QString::fromLocal8Bit(argv[1]);
  auto records = std::make_unique<users::RecordFileIO>();
  if (::write(STDOUT_FILENO, "r", 1) != 1) return 1;
  if (argc == 2)
    for (int i = 0;; ++i) users::RegisterUnderLock(*records, QStringLiteral("Ученик %1").arg(i));
  const int count = QString::fromLocal8Bit(argv[2]).toInt();
  const QString tag = QString::fromLocal8Bit(argv[3]);
  char go = 0;
  if (::read(STDIN_FILENO, &go, 1) != 1) return 1;
  for (int i = 1; i <= count; ++i)
    if (users::RegisterUnderLock(*records, QStringLiteral("%1 %2").arg(tag).arg(i)).number == 0)
      return 1;
  return 0;
}
