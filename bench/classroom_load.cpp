// 30 PCs answering at once against one classroom server, run by hand:
//   ZORBAN_TEST_PG=HOST:PORT:DATABASE:USER classroom_load [WRITERS] [SECONDS] [PAUSE_MS]
// Each writer is a process of its own with its own learner; it answers for
// SECONDS, timing every answer until it is on the server (recordAnswer and
// the writer's flush), and what the recordAnswer alone cost the window. At
// the end every answer must be on the server exactly once, nothing left in
// an outbox, and no writer may have failed. Prints both times (p50, p95,
// p99, max).

#include "progress/progressstore.h"
#include "tests/support/testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace progress;

StoreLocation Location(const QString& spec, const QString& outbox) {
  StoreLocation location;
  location.server = classroom::ParseServerSpec(spec);
  location.outboxPath = outbox;
  return location;
}

// One PC: prints each answer's times in microseconds (queued, on the
// server), then "done COUNT PENDING".
int RunWriter(const QString& spec, int seconds, int pauseMs, int number, const QString& outbox) {
  ProgressStore store(Location(spec, outbox));
  store.open();
  const auto learner = store.registrationForLogIn(number, QStringLiteral("Ученик %1").arg(number),
                                                  QDateTime::currentDateTime());
  if (!learner || store.offline()) {
    std::fprintf(stderr, "writer %d: %s\n", number, qPrintable(store.offlineReason()));
    return 1;
  }
  QElapsedTimer running;
  running.start();
  int written = 0;
  while (running.elapsed() < seconds * 1000) {
    const TicketAnswerEvent answer{QStringLiteral("q%1").arg(written % 800 + 1), written + 1,
                                   written % 3 != 0, tickets::StudyMode::Ticket,
                                   QDateTime::currentDateTime()};
    QElapsedTimer timer;
    timer.start();
    const bool queued = store.recordAnswer(learner->id, answer);
    const qint64 queuedNs = timer.nsecsElapsed();
    if (!queued || !store.flush()) {
      std::fprintf(stderr, "writer %d: %s\n", number, qPrintable(store.fault()));
      return 1;
    }
    std::printf("%lld %lld\n", static_cast<long long>(queuedNs / 1000),
                static_cast<long long>(timer.nsecsElapsed() / 1000));
    ++written;
    if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  std::printf("done %d %lld %d\n", written, static_cast<long long>(store.pendingCount()),
              learner->id);
  return 0;
}

double Percentile(const std::vector<long long>& sorted, double share) {
  if (sorted.empty()) return 0;
  return static_cast<double>(sorted[static_cast<size_t>(share * (sorted.size() - 1))]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments();
  if (args.value(1) == QLatin1String("--writer"))
    return RunWriter(args.value(2), args.value(3).toInt(), args.value(4).toInt(),
                     args.value(5).toInt(), args.value(6));
  const int writers = args.size() > 1 ? args.value(1).toInt() : 30;
  const int seconds = args.size() > 2 ? args.value(2).toInt() : 30;
  const int pauseMs = args.size() > 3 ? args.value(3).toInt() : 0;
  auto server = testing_support::TestServer();
  if (!server) {
    std::fprintf(stderr, "set ZORBAN_TEST_PG=HOST:PORT:DATABASE:USER\n");
    return 2;
  }
  const classroom::ServerSettings admin = *server;
  const QString name = QStringLiteral("zorban_load_%1").arg(QCoreApplication::applicationPid());
  testing_support::RunOnServer(*server, QStringLiteral("CREATE DATABASE %1").arg(name));
  server->database = name;
  const QString spec = QStringLiteral("%1:%2:%3:%4")
                           .arg(server->host)
                           .arg(server->port)
                           .arg(server->database, server->user);
  QTemporaryDir dir;
  {
    // The schema first, so the writers start together.
    ProgressStore prepare(Location(spec, dir.filePath(QStringLiteral("prepare.sqlite"))));
    prepare.open();
  }
  std::vector<std::unique_ptr<QProcess>> processes;
  for (int i = 0; i < writers; ++i) {
    auto& process = processes.emplace_back(std::make_unique<QProcess>());
    process->start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--writer"), spec, QString::number(seconds), QString::number(pauseMs),
         QString::number(i + 1), dir.filePath(QStringLiteral("outbox-%1.sqlite").arg(i + 1))});
  }
  std::vector<long long> micros;
  std::vector<long long> queuedMicros;
  long long total = 0;
  int failed = 0;
  bool exact = true;
  {
    ProgressStore reader(Location(spec, dir.filePath(QStringLiteral("reader.sqlite"))));
    reader.open();
    for (auto& process : processes) {
      process->waitForFinished(-1);
      const QList<QByteArray> lines = process->readAllStandardOutput().split('\n');
      if (process->exitCode() != 0) {
        ++failed;
        std::fprintf(stderr, "%s", process->readAllStandardError().constData());
        continue;
      }
      for (const QByteArray& line : lines) {
        if (line.startsWith("done")) {
          const QList<QByteArray> parts = line.split(' ');
          const int count = parts.value(1).toInt();
          const int pending = parts.value(2).toInt();
          total += count;
          QSqlQuery kept(reader.database());
          kept.prepare(QStringLiteral(
              "SELECT COUNT(*), COUNT(DISTINCT answer) FROM answers WHERE learner = ?"));
          kept.addBindValue(parts.value(3).toInt());
          if (!kept.exec() || !kept.next() || kept.value(0).toInt() != count ||
              kept.value(1).toInt() != count || pending != 0)
            exact = false;
        } else if (!line.isEmpty()) {
          queuedMicros.push_back(line.split(' ').value(0).toLongLong());
          micros.push_back(line.split(' ').value(1).toLongLong());
        }
      }
    }
  }
  std::sort(micros.begin(), micros.end());
  std::sort(queuedMicros.begin(), queuedMicros.end());
  std::printf(
      "%d writers x %d s (pause %d ms): %lld answers (%.0f/s), every one on the server once: "
      "%s, failed writers: %d\nanswer on the server ms: p50 %.2f  p95 %.2f  p99 %.2f  max %.2f\n"
      "the window's share (queued) ms: p50 %.3f  p95 %.3f  p99 %.3f  max %.3f\n",
      writers, seconds, pauseMs, total, static_cast<double>(total) / seconds, exact ? "yes" : "NO",
      failed, Percentile(micros, 0.5), Percentile(micros, 0.95), Percentile(micros, 0.99),
      Percentile(micros, 1.0), Percentile(queuedMicros, 0.5), Percentile(queuedMicros, 0.95),
      Percentile(queuedMicros, 0.99), Percentile(queuedMicros, 1.0));
  testing_support::RunOnServer(admin,
                               QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  return exact && failed == 0 ? 0 : 1;
}
