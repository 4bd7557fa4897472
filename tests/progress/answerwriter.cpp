// Test helper: queues answers to a progress store until it is killed,
// printing the number of each answer once the writer thread has committed
// it.
//   progress_answer_writer FILE RUN [HOST:PORT:DATABASE:USER OUTBOX]
// With a server the answers go there, or to the outbox while it is away.

#include "progress/progressstore.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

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
  // A few answers ahead of the writer, as a learner's keys would be.
  constexpr quint64 kAhead = 8;
  quint64 queued = 0;
  quint64 reported = 0;
  for (;;) {
    const quint64 committed = store.committedWrites();
    for (; reported < committed; ++reported) std::printf("%llu\n", reported + 1);
    std::fflush(stdout);
    if (queued - committed >= kAhead) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      continue;
    }
    ++queued;
    const int number = static_cast<int>(queued);
    // The run's name marks its answers among the earlier runs'.
    const TicketAnswerEvent answer{QStringLiteral("%1-q%2").arg(run).arg(number % 800), number,
                                   number % 3 != 0, tickets::StudyMode::Ticket,
                                   QDateTime::currentDateTime()};
    if (!store.recordAnswer(registration->id, answer)) {
      std::fprintf(stderr, "%s\n", qPrintable(store.fault()));
      return 1;
    }
  }
}
