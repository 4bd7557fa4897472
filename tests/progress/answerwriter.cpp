// Test helper: writes answers to a progress store until it is killed,
// printing the number of each answer once its transaction has committed.
//   progress_answer_writer FILE RUN

#include "progress/progressstore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) return 2;
  progress::ProgressStore store(QString::fromLocal8Bit(argv[1]));
  store.open();
  const QString run = QString::fromLocal8Bit(argv[2]);
  const auto registration =
      store.registrationForLogIn(1, QStringLiteral("Писатель"), QDateTime::currentDateTime());
  if (!registration) {
    std::fprintf(stderr, "%s\n", qPrintable(store.fault()));
    return 1;
  }
  for (int written = 1;; ++written) {
    // The run's name marks its answers among the earlier runs'.
    const TicketAnswerEvent answer{QStringLiteral("%1-q%2").arg(run).arg(written % 800), written,
                                   written % 3 != 0, tickets::StudyMode::Ticket,
                                   QDateTime::currentDateTime()};
    if (!store.recordAnswer(registration->id, answer)) {
      std::fprintf(stderr, "%s\n", qPrintable(store.fault()));
      return 1;
    }
    std::printf("%d\n", written);
    std::fflush(stdout);
  }
}
