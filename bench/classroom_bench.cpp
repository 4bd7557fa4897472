// The progress store on the classroom server (ZORBAN_TEST_PG, as
// scripts/pg-test-server.sh prints it; start that one with PG_TEST_FSYNC=on
// for a real server's figures): the instructor's report over 100 learners
// with 10 000 answers each, one learner's statistics, and what an answer
// costs the window with a server that answers and with one gone silent.
//
// The rows are made by the server itself (generate_series) once, and the
// database is kept for the next run.

#include "bench/support/latencies.h"
#include "classroom/registrationlock.h"
#include "progress/progressstore.h"
#include "progress/reportwindow.h"
#include "progress/statistics.h"
#include "tests/classroom/droppingproxy.h"
#include "tests/support/testserver.h"

#include "bench/support/benchstores.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace progress;

constexpr int kLearners = 100;
constexpr int kAnswersPerLearner = 10000;

const QuestionCatalog& Bank() {
  static const QuestionCatalog bank = [] {
    QuestionCatalog questions;
    for (int n = 1; n <= 800; ++n)
      questions.push_back({QStringLiteral("q%1").arg(n),
                           (n - 1) / 20 + 1,
                           {QStringLiteral("Тема %1").arg(n % 24)}});
    return questions;
  }();
  return bank;
}

const char* const kFill[] = {
    "INSERT INTO learners (number, name, registered_at)"
    " SELECT n, 'Ученик ' || n, 0 FROM generate_series(1, 100) n",
    "INSERT INTO answers (learner, question, answer, correct, mode, answered_at)"
    " SELECT l.id, 'q' || (1 + floor(random() * 800))::int, 1, (random() < 0.8)::int, 1,"
    " i * 20000::bigint FROM learners l, generate_series(1, 10000) i",
    "INSERT INTO question_progress"
    " (learner, question, answered, answered_right, right_streak, last_right, last_at)"
    " SELECT learner, question, COUNT(*), SUM(correct), 0, MAX(correct), MAX(answered_at)"
    " FROM answers GROUP BY learner, question",
    "INSERT INTO finished_sets"
    " (learner, mode, ticket, started_at, ended_at, passed, reason, mistakes, added)"
    " SELECT l.id, CASE WHEN i % 2 = 0 THEN 4 ELSE 1 END, i % 40 + 1, i * 86400000::bigint,"
    " i * 86400000::bigint + 900000, (random() < 0.7)::int, 0, i % 4, 0"
    " FROM learners l, generate_series(1, 60) i",
    "ANALYZE",
};

// The store on the server's database named for the schema and the count,
// filled by the server once.
struct ServerFixture {
  QTemporaryDir dir;  // the outbox's
  std::optional<KeptStore> kept;

  ServerFixture() {
    auto server = testing_support::TestServer();
    if (!server) return;
    const QString name = QStringLiteral("zorban_bench_v%1_%2").arg(kSchemaVersion).arg(kLearners);
    testing_support::RunOnServer(*server, QStringLiteral("CREATE DATABASE %1").arg(name));
    server->database = name;
    StoreLocation location;
    location.server = *server;
    location.outboxPath = dir.filePath(QStringLiteral("outbox.sqlite"));
    kept.emplace(std::make_unique<ProgressStore>(location), 1, [&name](ProgressStore& store) {
      std::fprintf(stderr, "filling %s: %d learners x %d answers\n", qPrintable(name), kLearners,
                   kAnswersPerLearner);
      QSqlQuery query(store.database());
      for (const char* statement : kFill)
        if (!query.exec(QString::fromUtf8(statement)))
          std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
    });
  }
};

ServerFixture& Fixture() {
  static ServerFixture fixture;
  return fixture;
}

void BM_ServerReport(benchmark::State& state) {
  ServerFixture& fixture = Fixture();
  if (!fixture.kept) return state.SkipWithError("no server: set ZORBAN_TEST_PG");
  for (auto _ : state) {
    std::vector<ReportRow> rows = LearnersReport(*fixture.kept->store, Bank());
    if (rows.size() != static_cast<size_t>(kLearners)) state.SkipWithError("rows missing");
    progress::ReportWindow window(std::move(rows), {});
    benchmark::DoNotOptimize(window.table());
  }
}
BENCHMARK(BM_ServerReport)->Unit(benchmark::kMillisecond);

void BM_ServerLearnerStatistics(benchmark::State& state) {
  ServerFixture& fixture = Fixture();
  if (!fixture.kept) return state.SkipWithError("no server: set ZORBAN_TEST_PG");
  ProgressStore& store = *fixture.kept->store;
  const int learner = fixture.kept->learners[0];
  for (auto _ : state) {
    const LearnerStatistics statistics = StatisticsOf(store, learner, Bank());
    const QStringList mistakes = MistakeQuestions(store, learner, Bank());
    benchmark::DoNotOptimize(statistics.topics.size() + mistakes.size());
  }
}
BENCHMARK(BM_ServerLearnerStatistics)->Unit(benchmark::kMillisecond);

// An answer with a server, argument 0 one that answers, 1 one gone silent
// (a proxy swallows the traffic). Answering: what the window waits,
// the event loop turning between answers. UntilSent: until the answer is
// on the server or in the outbox (what the window waited before the
// writer thread).
struct AnswerFixture {
  testing_support::ScratchDatabase database;
  std::unique_ptr<classroom_testing::DroppingProxy> proxy;
  QTemporaryDir dir;
  std::unique_ptr<ProgressStore> store;
  int learner = 0;
  int answers = 0;

  AnswerFixture() {
    if (!database.valid()) return;
    proxy = std::make_unique<classroom_testing::DroppingProxy>(database.settings().port);
    StoreLocation location;
    location.server = database.settings();
    location.server.port = proxy->port();
    location.outboxPath = dir.filePath(QStringLiteral("outbox.sqlite"));
    store = std::make_unique<ProgressStore>(location);
    store->open();
    learner = store->addRegistration(1, QStringLiteral("Ученик"), {}).value_or(0);
  }
  bool answer() {
    ++answers;
    return store->recordAnswer(learner,
                               {QStringLiteral("q%1").arg(answers % 800 + 1), 1, answers % 3 != 0,
                                tickets::StudyMode::Ticket, QDateTime::currentDateTime()});
  }
};

void BM_ServerAnswer(benchmark::State& state) {
  AnswerFixture fixture;
  if (!fixture.learner) return state.SkipWithError("no server: set ZORBAN_TEST_PG");
  fixture.proxy->setDropping(state.range(0) != 0);
  std::vector<double> millis;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (!fixture.answer()) state.SkipWithError("not queued");
    millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    QCoreApplication::processEvents();
    // A learner's next key comes after the question is read.
    if (state.range(0) == 0 && fixture.answers % 10 == 0) fixture.store->flush();
  }
  CountLatencies(state, millis);
  state.counters["in_outbox"] = static_cast<double>(fixture.store->pendingCount());
}
BENCHMARK(BM_ServerAnswer)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_ServerAnswerUntilSent(benchmark::State& state) {
  AnswerFixture fixture;
  if (!fixture.learner) return state.SkipWithError("no server: set ZORBAN_TEST_PG");
  fixture.proxy->setDropping(state.range(0) != 0);
  std::vector<double> millis;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    fixture.answer();
    if (!fixture.store->flush()) state.SkipWithError("not written");
    millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  CountLatencies(state, millis);
}
BENCHMARK(BM_ServerAnswerUntilSent)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

// What the window waits with a server gone silent (a proxy swallows the
// traffic), each step on a fresh store: argument 0 the store's opening
// with the server silent from the start, 1 the first read (a log-in's
// look-up, then the statistics) after it went silent during the session,
// 2 the registration's turn. Each is bounded; the figures say by how much.
void BM_SilentServerWindowWaits(benchmark::State& state) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) return state.SkipWithError("no server: set ZORBAN_TEST_PG");
  classroom_testing::DroppingProxy proxy(database.settings().port);
  classroom::ServerSettings throughProxy = database.settings();
  throughProxy.port = proxy.port();
  std::vector<double> millis;
  std::vector<double> after;  // the read after the cut one
  for (auto _ : state) {
    proxy.setDropping(false);
    QTemporaryDir dir;
    StoreLocation location;
    location.server = throughProxy;
    location.outboxPath = dir.filePath(QStringLiteral("outbox.sqlite"));
    location.retryIntervalMs = 600000;
    auto store = std::make_unique<ProgressStore>(location);
    QElapsedTimer timer;
    if (state.range(0) == 0) {
      proxy.setDropping(true);
      timer.start();
      store->open();
    } else if (state.range(0) == 1) {
      store->open();
      const int learner = store->addRegistration(1, QStringLiteral("Ученик"), {}).value_or(0);
      proxy.setDropping(true);
      timer.start();
      benchmark::DoNotOptimize(store->latestRegistration(1));
      millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      timer.start();
      benchmark::DoNotOptimize(StatisticsOf(*store, learner, Bank()).topics.size());
      after.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      store.reset();
      continue;
    } else {
      proxy.setDropping(true);
      timer.start();
      const classroom::RegistrationLock turn(throughProxy);
      if (!turn.refused()) state.SkipWithError("the turn was had");
    }
    millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    store.reset();
  }
  CountLatencies(state, millis);
  if (!after.empty()) state.counters["next_read_ms"] = after[after.size() / 2];
}
BENCHMARK(BM_SilentServerWindowWaits)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
