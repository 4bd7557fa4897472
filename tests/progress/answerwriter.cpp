// Test helper: writes answers to a progress store until it is killed,
// printing the number of each answer once the store reported it written.
//   progress_answer_writer FILE RUN [HOST:PORT:DATABASE:USER OUTBOX]
// With a server the answers go there, or to the outbox while it is away.

#include "progress/progressstore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3 && argc != 5) return 2;
  progress::StoreLocation location;
  location.path = QString::fromLocal8Bit(argv[1]);
  if (argc == 5) {
    location.server = classroom::ParseServerSpec(QString::fromLocal8Bit(argv[3]));
    location.outboxPath = QString::fromLocal8Bit(argv[4]);
    location.retryIntervalMs = 50;
  }
  progress::ProgressStore store(location);
  store.open();
  const QString run = QString::fromLocal8Bit(argv[2]);
  const auto registration =
      store.registrationForLogIn(1, QStringLiteral("Писатель"), QDateTime::currentDateTime());
  if (!registration) {
    std::fprintf(stderr, "%s\n", qPrintable(store.fault()));
    return 1;
  }
  for (int written = 1;; ++written) {
    const TicketAnswerEvent answer{QStringLiteral("q%1").arg(written % 800), written,
                                   written % 3 != 0, run, QDateTime::currentDateTime()};
    if (!store.recordAnswer(registration->id, answer)) {
      std::fprintf(stderr, "%s\n", qPrintable(store.fault()));
      return 1;
    }
    std::printf("%d\n", written);
    std::fflush(stdout);
  }
}
