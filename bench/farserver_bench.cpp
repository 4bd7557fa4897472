// The classroom server far away, run by hand against the test server:
//   ZORBAN_TEST_PG=HOST:PORT:DATABASE:USER farserver_bench
// (scripts/pg-test-server.sh; PG_TEST_FSYNC=on for a real server's
// figures). Through the tests' delaying proxy it measures:
// - 5 PCs answering 1 000 answers in all at 100 ms a round trip, faster
//   than the link allows one call each: all must reach the server, each
//   once; the longest the main thread (the window's) went without turning
//   its event loop, and how long the last answers took to arrive;
// - the outbox's drain rate at 100 ms: 2 000 answers kept while the server
//   was away, sent by a PC that starts again;
// - log-in at 300 ms: opening the store, the learner's registration and
//   the first question's reads (the ticket colours, the learning aids'
//   tables), as a PC new to the learner does it;
// - the window's reads at 100 ms (statistics, ticket colours, the learning
//   aids' tables, the report), which read this PC's copy of the server;
// - one answer on the server over loopback (one zorban_send call) against
//   pgbench of one INSERT of an answer.
// Each prints its figure beside its target.

#include "classroom/serverconnection.h"
#include "classroom/storewrites.h"
#include "progress/progressstore.h"
#include "progress/statistics.h"
#include "tests/support/delayingproxy.h"
#include "tests/support/testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace progress;
using namespace std::chrono_literals;
using testing_support::DelayingProxy;

const QDateTime kStart{QDate(2026, 9, 1), QTime(9, 0)};

StoreLocation Through(const classroom::ServerSettings& server, int port, const QString& outbox) {
  StoreLocation location;
  location.server = server;
  location.server.port = port;
  location.outboxPath = outbox;
  return location;
}

QVariantList Row(const classroom::ServerSettings& server, const QString& sql) {
  const QString name = QStringLiteral("bench-look");
  QVariantList row;
  {
    classroom::OpenServerConnection(server, name);
    QSqlQuery query(QSqlDatabase::database(name, false));
    if (query.exec(sql) && query.next())
      for (int i = 0; i < 3; ++i) row << query.value(i);
  }
  QSqlDatabase::removeDatabase(name);
  return row;
}

// The longest time the main thread's event loop did not turn, while
// `running` holds.
class StallWatch {
 public:
  StallWatch() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  double longestMs() const { return static_cast<double>(longest_) / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

void RunUntil(const std::function<bool()>& done) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(1ms);
  }
}

bool FivePCs(const classroom::ServerSettings& server) {
  constexpr int kPCs = 5;
  constexpr int kAnswersEach = 200;
  DelayingProxy proxy(server.port, {100ms, 0ms, 0, 11});
  QTemporaryDir dir;
  std::vector<int> learners;
  {
    ProgressStore near(Through(server, server.port, dir.filePath("near.sqlite")));
    near.open();
    for (int pc = 0; pc < kPCs; ++pc)
      learners.push_back(
          *near.addRegistration(pc + 1, QStringLiteral("Ученик %1").arg(pc + 1), kStart));
  }
  std::vector<std::unique_ptr<ProgressStore>> pcs;
  for (int pc = 0; pc < kPCs; ++pc) {
    pcs.push_back(std::make_unique<ProgressStore>(
        Through(server, proxy.port(), dir.filePath(QStringLiteral("outbox%1.sqlite").arg(pc)))));
    pcs.back()->open();
  }
  StallWatch watch;
  int given = 0;
  QElapsedTimer clock;
  clock.start();
  QTimer answering;
  answering.setInterval(20);  // each PC an answer every 20 ms: 250 a second in all
  QObject::connect(&answering, &QTimer::timeout, [&] {
    for (int pc = 0; pc < kPCs && given < kPCs * kAnswersEach; ++pc, ++given)
      pcs[pc]->recordAnswer(learners[pc],
                            {QStringLiteral("q%1").arg(given % 800 + 1), 1, given % 3 != 0,
                             tickets::StudyMode::Ticket, kStart.addMSecs(given)});
    if (given >= kPCs * kAnswersEach) answering.stop();
  });
  answering.start();
  RunUntil([&] { return given >= kPCs * kAnswersEach; });
  const qint64 lastGiven = clock.elapsed();
  RunUntil([&] {
    return std::all_of(pcs.begin(), pcs.end(),
                       [](const auto& pc) { return pc->pendingCount() == 0 || !pc->canWrite(); });
  });
  const qint64 allThere = clock.elapsed();
  const double stall = watch.longestMs();
  pcs.clear();
  const QVariantList kept = Row(server,
                                "SELECT COUNT(*), COUNT(DISTINCT (learner, answered_at)),"
                                " (SELECT SUM(answered) FROM question_progress) FROM answers");
  const bool ok = kept.value(0).toInt() == kPCs * kAnswersEach &&
                  kept.value(1).toInt() == kPCs * kAnswersEach &&
                  kept.value(2).toInt() == kPCs * kAnswersEach;
  std::printf(
      "5 PCs, 1000 answers at 100 ms: %d on the server, %d distinct, %d counted (target 1000 "
      "each) %s\n  answering took %lld ms, the last reached the server %lld ms later\n"
      "  longest stall of the main thread: %.1f ms (target <= 100) %s\n",
      kept.value(0).toInt(), kept.value(1).toInt(), kept.value(2).toInt(), ok ? "ok" : "FAILED",
      static_cast<long long>(lastGiven), static_cast<long long>(allThere - lastGiven), stall,
      stall <= 100 ? "ok" : "MISSED");
  return ok;
}

bool Drain(const classroom::ServerSettings& server) {
  constexpr int kKept = 2000;
  QTemporaryDir dir;
  const QString outbox = dir.filePath("outbox.sqlite");
  int learner = 0;
  {
    ProgressStore near(Through(server, server.port, dir.filePath("near.sqlite")));
    near.open();
    learner = *near.addRegistration(50, QStringLiteral("Ученик"), kStart);
  }
  {
    // A port nobody listens on: the server is away, the answers are kept.
    StoreLocation away = Through(server, 1, outbox);
    away.retryIntervalMs = 600000;
    ProgressStore store(away);
    store.open();
    for (int i = 0; i < kKept; ++i)
      store.recordAnswer(learner, {QStringLiteral("q%1").arg(i % 800 + 1), 1, i % 4 != 0,
                                   tickets::StudyMode::Ticket, kStart.addSecs(i)});
    store.flush();
    if (store.pendingCount() != kKept) {
      std::printf("drain: %lld kept of %d\n", static_cast<long long>(store.pendingCount()), kKept);
      return false;
    }
  }
  DelayingProxy proxy(server.port, {100ms, 0ms, 0, 12});
  QElapsedTimer clock;
  clock.start();
  ProgressStore store(Through(server, proxy.port(), outbox));
  store.open();
  const qint64 opened = clock.elapsed();
  const bool sent = store.sendPending();
  const qint64 took = clock.elapsed();
  const double rate = kKept / (static_cast<double>(took - opened) / 1000.0);
  std::printf(
      "outbox drain at 100 ms: %d answers in %lld ms after the store opened (%lld ms): %.0f "
      "answers/s (target >= 200) %s\n",
      kKept, static_cast<long long>(took - opened), static_cast<long long>(opened), rate,
      sent && rate >= 200 ? "ok" : "MISSED");
  return sent;
}

void LogIn(const classroom::ServerSettings& server) {
  QTemporaryDir dir;
  {
    ProgressStore near(Through(server, server.port, dir.filePath("near.sqlite")));
    near.open();
    near.addRegistration(60, QStringLiteral("Ученик"), kStart);
  }
  DelayingProxy proxy(server.port, {300ms, 0ms, 0, 13});
  QElapsedTimer clock;
  clock.start();
  ProgressStore store(Through(server, proxy.port(), dir.filePath("outbox.sqlite")));
  store.open();
  const qint64 opened = clock.elapsed();
  const std::optional<Registration> learner =
      store.registrationForLogIn(60, QStringLiteral("Ученик"), kStart);
  const qint64 registered = clock.elapsed();
  if (learner) {
    TicketStates(store, learner->id);
    store.readTables([](const QSqlDatabase&) {});
  }
  const qint64 first = clock.elapsed();
  std::printf(
      "log-in at 300 ms, a PC new to the learner: store %lld ms, registration %lld ms, first "
      "question's reads %lld ms: %lld ms (target <= 1000) %s%s\n",
      static_cast<long long>(opened), static_cast<long long>(registered - opened),
      static_cast<long long>(first - registered), static_cast<long long>(first),
      first <= 1000 ? "ok" : "MISSED", learner ? "" : " (no registration: not recorded)");
}

// The window's reads at 100 ms a round trip, once the store has reached the
// server: each runs on the main thread, which waits for it meanwhile.
void Reads(const classroom::ServerSettings& server) {
  QTemporaryDir dir;
  int learner = 0;
  {
    ProgressStore near(Through(server, server.port, dir.filePath("near.sqlite")));
    near.open();
    learner = *near.addRegistration(80, QStringLiteral("Ученик"), kStart);
    for (int i = 0; i < 200; ++i)
      near.recordAnswer(learner, {QStringLiteral("q%1").arg(i % 40 + 1), 1, i % 3 != 0,
                                  tickets::StudyMode::Ticket, kStart.addSecs(i)});
    near.flush();
  }
  DelayingProxy proxy(server.port, {100ms, 0ms, 0, 14});
  ProgressStore store(Through(server, proxy.port(), dir.filePath("outbox.sqlite")));
  store.open();
  store.sendPending();
  store.latestRegistration(80);  // the window's own connection, opened
  QuestionCatalog bank;
  for (int n = 1; n <= 40; ++n)
    bank.push_back({QStringLiteral("q%1").arg(n), (n - 1) / 20 + 1, {QStringLiteral("Знаки")}});
  const auto timed = [](const std::function<void()>& read) {
    QElapsedTimer clock;
    clock.start();
    read();
    return clock.elapsed();
  };
  const qint64 statistics = timed([&] { StatisticsOf(store, learner, bank); });
  const qint64 colours = timed([&] { TicketStates(store, learner); });
  const qint64 tables = timed([&] { store.readTables([](const QSqlDatabase&) {}); });
  const qint64 report = timed([&] { LearnersReport(store, bank); });
  std::printf(
      "reads at 100 ms on the main thread: statistics %lld ms, ticket colours %lld ms, the "
      "learning aids' tables %lld ms, the report %lld ms (target: no wait on the network)\n",
      static_cast<long long>(statistics), static_cast<long long>(colours),
      static_cast<long long>(tables), static_cast<long long>(report));
}

// What pgbench takes for one statement on `server`, in milliseconds; 0
// when it cannot be run.
double PgbenchMs(const classroom::ServerSettings& server, const QString& statement, int times) {
  QTemporaryFile script;
  script.open();
  script.write(statement.toUtf8() + ";\n");
  script.flush();
  QProcess pgbench;
  pgbench.start(QStringLiteral("pgbench"),
                {QStringLiteral("-n"), QStringLiteral("-M"), QStringLiteral("extended"),
                 QStringLiteral("-t"), QString::number(times), QStringLiteral("-f"),
                 script.fileName(), QStringLiteral("-h"), server.host, QStringLiteral("-p"),
                 QString::number(server.port), QStringLiteral("-U"), server.user, server.database});
  pgbench.waitForFinished(120000);
  const QString out = QString::fromLocal8Bit(pgbench.readAllStandardOutput());
  const QRegularExpressionMatch latency =
      QRegularExpression(QStringLiteral("latency average = ([0-9.]+) ms")).match(out);
  if (!latency.hasMatch()) {
    std::printf("pgbench: %s%s\n", qPrintable(out),
                qPrintable(QString::fromLocal8Bit(pgbench.readAllStandardError())));
    return 0;
  }
  return latency.captured(1).toDouble();
}

// An answer as the program puts it on the server over loopback (queued,
// kept in the outbox, sent, taken off the outbox: recordAnswer and the
// wait until it is there), against pgbench running the same one
// statement, zorban_send of one answer, and a bare INSERT of an answer.
void OneAnswer(const classroom::ServerSettings& server) {
  constexpr int kAnswers = 1000;
  QTemporaryDir dir;
  ProgressStore store(Through(server, server.port, dir.filePath("outbox.sqlite")));
  store.open();
  const int learner = *store.addRegistration(70, QStringLiteral("Ученик"), kStart);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kAnswers; ++i) {
    store.recordAnswer(learner, {QStringLiteral("b%1").arg(i), 1, true, tickets::StudyMode::Ticket,
                                 kStart.addSecs(i)});
    store.flush();
  }
  const double programMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 / kAnswers;
  // A question of its own each time (no memory row before it), a receipt
  // of its own.
  const double sendMs = PgbenchMs(
      server,
      // Built by the server: pgbench would take a colon in a literal for
      // one of its variables.
      QStringLiteral("SELECT zorban_send(jsonb_build_array(jsonb_build_object('answers',"
                     " jsonb_build_array(jsonb_build_object('question', 'p' || gen_random_uuid(),"
                     " 'answer', 1, 'right', true, 'mode', 1, 'at', 1788000000000)), 'receipt',"
                     " gen_random_uuid(), 'learner', %1, 'memory', jsonb_build_array("
                     "jsonb_build_object('before', NULL, 'after', jsonb_build_array(3.2, 5.1,"
                     " 2461285, 2461288)))))::text)")
          .arg(learner),
      kAnswers);
  const double insertMs = PgbenchMs(
      server,
      QStringLiteral("INSERT INTO answers (learner, question, answer, correct, mode, answered_at)"
                     " VALUES (%1, 'p', 1, 1, 1, 0)")
          .arg(learner),
      kAnswers);
  if (sendMs <= 0 || insertMs <= 0) return;
  std::printf(
      "one answer on the server over loopback: the program %.3f ms; pgbench of its one "
      "statement (zorban_send) %.3f ms: %.2fx (target <= 1.5x) %s; pgbench of a bare INSERT "
      "of an answer %.3f ms\n",
      programMs, sendMs, programMs / sendMs, programMs <= 1.5 * sendMs ? "ok" : "MISSED", insertMs);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing_support::ScratchDatabase database;
  if (!database.valid()) {
    std::fprintf(stderr, "no test server (ZORBAN_TEST_PG)\n");
    return 2;
  }
  {
    // The schema, made once, as the first PC does.
    QTemporaryDir dir;
    ProgressStore first(
        Through(database.settings(), database.settings().port, dir.filePath("outbox.sqlite")));
    first.open();
  }
  bool ok = FivePCs(database.settings());
  ok = Drain(database.settings()) && ok;
  LogIn(database.settings());
  Reads(database.settings());
  OneAnswer(database.settings());
  return ok ? 0 : 1;
}
