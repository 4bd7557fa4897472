// The store against a classroom server that goes away: killed and
// restarted under a writer, cut off by a network that drops the traffic,
// refusing the role. Nothing the store reported written is lost, and
// nothing reaches the server twice.

#include "classroom/outbox.h"
#include "tests/classroom/droppingproxy.h"
#include "tests/progress/storefixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

using namespace progress;
using namespace progress_testing;
using testing_support::ScratchDatabase;

// A server of the test's own, which the test may stop and start.
class OwnServer {
 public:
  OwnServer() { spec_ = script({QStringLiteral("start"), dir_.path()}); }
  ~OwnServer() { script({QStringLiteral("stop"), dir_.path()}); }
  bool valid() const { return !spec_.isEmpty(); }
  QString spec() const { return spec_; }
  classroom::ServerSettings settings() const { return classroom::ParseServerSpec(spec_); }
  // "immediate" is the server's crash: no checkpoint, recovery at the start.
  void kill() { script({QStringLiteral("stop"), dir_.path(), QStringLiteral("immediate")}); }
  bool start() { return !script({QStringLiteral("start"), dir_.path()}).isEmpty(); }

 private:
  static QString script(const QStringList& args) {
    QProcess process;
    process.start(testing_support::TestServerScript(), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  }

  QTemporaryDir dir_;
  QString spec_;
};

StoreLocation ServerLocation(const classroom::ServerSettings& server, const QTemporaryDir& dir) {
  StoreLocation location;
  location.path = dir.filePath(QStringLiteral("progress.sqlite"));
  location.server = server;
  location.outboxPath = dir.filePath(QStringLiteral("outbox.sqlite"));
  location.retryIntervalMs = 0;
  location.stallLimitMs = 1000;
  return location;
}

QVariantList Row(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery query(db);
  query.prepare(sql);
  for (const QVariant& value : values) query.addBindValue(value);
  QVariantList row;
  if (!query.exec() || !query.next()) return row;
  for (int i = 0; i < query.record().count(); ++i) row << query.value(i);
  return row;
}

// The last number the writer printed in full.
int LastReported(const QByteArray& output) {
  const qsizetype end = output.lastIndexOf('\n');
  if (end < 0) return 0;
  const qsizetype start = output.lastIndexOf('\n', end - 1) + 1;
  return output.mid(start, end - start).toInt();
}

TEST(ClassroomServerFaults, AServerKilledAndRestartedUnderAWriterLosesAndDoublesNothing) {
  if (!testing_support::TestServer()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  OwnServer server;
  ASSERT_TRUE(server.valid());
  const unsigned seed = qEnvironmentVariableIsSet("ZORBAN_RESTART_SEED")
                            ? qEnvironmentVariableIntValue("ZORBAN_RESTART_SEED")
                            : std::random_device{}();
  std::printf("restart seed: %u (set ZORBAN_RESTART_SEED to repeat)\n", seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> runningMs(5, 120);
  std::uniform_int_distribution<int> downMs(0, 60);

  QTemporaryDir dir;
  const StoreLocation location = ServerLocation(server.settings(), dir);
  const QString run = QStringLiteral("restarts");
  const QString runQuestions = run + QStringLiteral("-%");
  QProcess writer;
  writer.start(QStringLiteral(ZORBAN_ANSWER_WRITER),
               {location.path, run, server.spec(), location.outboxPath});
  ASSERT_TRUE(writer.waitForStarted());
  ASSERT_TRUE(writer.waitForReadyRead(20000)) << writer.readAllStandardError().toStdString();
  QByteArray output;
  for (int restart = 0; restart < 50; ++restart) {
    std::this_thread::sleep_for(std::chrono::milliseconds(runningMs(random)));
    server.kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(downMs(random)));
    ASSERT_TRUE(server.start()) << "restart " << restart;
    output += writer.readAllStandardOutput();
    ASSERT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().toStdString();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(runningMs(random)));
  writer.kill();
  ASSERT_TRUE(writer.waitForFinished());
  output += writer.readAllStandardOutput();
  const int reported = LastReported(output);
  ASSERT_GT(reported, 0);

  // The next start sends what the killed writer left in the outbox.
  ProgressStore store(location);
  store.open();
  ASSERT_TRUE(store.sendPending()) << store.offlineReason().toStdString();
  EXPECT_EQ(store.pendingCount(), 0);
  const QVariantList kept =
      Row(store.database(),
          QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT answer), SUM(CASE WHEN answer <= ?"
                         " THEN 1 ELSE 0 END) FROM answers WHERE question LIKE ?"),
          {reported, runQuestions});
  ASSERT_EQ(kept.size(), 3);
  EXPECT_EQ(kept[0].toInt(), kept[1].toInt()) << "an answer reached the server twice";
  EXPECT_EQ(kept[2].toInt(), reported) << "a reported answer was lost";
  EXPECT_LE(kept[0].toInt(), reported + 1);  // the last one may be in, unreported
  const QVariantList sums =
      Row(store.database(), QStringLiteral("SELECT (SELECT COUNT(*) FROM answers),"
                                           " (SELECT SUM(answered) FROM question_progress)"));
  ASSERT_EQ(sums.size(), 2);
  EXPECT_EQ(sums[0].toInt(), sums[1].toInt());
  std::printf("answers reported by the writer: %d\n", reported);
}

TEST(ClassroomServerFaults, ACutNetworkKeepsTheAnswersHereAndSendsThemInOrderOnceBack) {
  ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  classroom_testing::DroppingProxy proxy(database.settings().port);
  classroom::ServerSettings throughProxy = database.settings();
  throughProxy.port = proxy.port();
  QTemporaryDir dir;
  ProgressStore store(ServerLocation(throughProxy, dir));
  store.open();
  ASSERT_TRUE(store.canWrite() && !store.offline()) << store.offlineReason().toStdString();
  const int learner = *store.addRegistration(2, QStringLiteral("Ученик"), kMorning);
  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q1"), true, 1)));

  proxy.setDropping(true);
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q2"), false, 2)));
  EXPECT_LT(waited.elapsed(), 4000) << "the stalled answer was not cut";
  EXPECT_TRUE(store.offline());
  EXPECT_EQ(store.pendingCount(), 1);
  ASSERT_TRUE(store.recordSet(learner, Ticket(3, 1, 3)));
  EXPECT_EQ(store.pendingCount(), 2);

  proxy.setDropping(false);
  // The statistics see the server's answer and the waiting ones.
  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
                             {QStringLiteral("q2"), 1, {QStringLiteral("Знаки")}}};
  const LearnerStatistics before = StatisticsOf(store, learner, bank);
  ASSERT_EQ(before.topics.size(), 1u);
  EXPECT_EQ(before.topics[0].answered, 2);
  EXPECT_EQ(before.tickets[2], TicketState::Good);

  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q1"), true, 4)));
  EXPECT_FALSE(store.offline());
  EXPECT_EQ(store.pendingCount(), 0);
  QSqlQuery order(store.database());
  ASSERT_TRUE(order.exec(QStringLiteral("SELECT question FROM answers ORDER BY id")));
  QStringList questions;
  while (order.next()) questions << order.value(0).toString();
  EXPECT_EQ(questions, (QStringList{"q1", "q2", "q1"}));
  EXPECT_EQ(LearnersReport(store, bank).at(0).answered, 3);
}

TEST(ClassroomServerFaults, AServerThatRefusesTheRoleIsNamedAndTheAnswersWait) {
  ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  classroom::ServerSettings refused = database.settings();
  refused.user = QStringLiteral("no_such_role");
  QTemporaryDir dir;
  ProgressStore store(ServerLocation(refused, dir));
  store.open();
  EXPECT_TRUE(store.offline());
  EXPECT_TRUE(store.offlineReason().contains(QStringLiteral("no_such_role")))
      << store.offlineReason().toStdString();
  EXPECT_FALSE(store.addRegistration(3, QStringLiteral("Ученик"), kMorning));
  EXPECT_TRUE(store.recordAnswer(7, Answer(QStringLiteral("q1"), true)));
  EXPECT_EQ(store.pendingCount(), 1);
}

}  // namespace

namespace {

// Two PCs on one server: each sees the other's learners and the same
// statistics of one learner.
TEST(ClassroomTwoPCs, EachSeesTheOthersLearnersAndTheSameStatistics) {
  ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  QTemporaryDir firstDir;
  QTemporaryDir secondDir;
  ProgressStore first(ServerLocation(database.settings(), firstDir));
  ProgressStore second(ServerLocation(database.settings(), secondDir));
  first.open();
  second.open();
  ASSERT_TRUE(first.canWrite() && second.canWrite());
  const int ivanov = *first.addRegistration(1, QStringLiteral("Иванов"), kMorning);
  const int petrov = *second.addRegistration(2, QStringLiteral("Петров"), kMorning);
  ASSERT_TRUE(first.recordAnswer(ivanov, Answer(QStringLiteral("q1"), false)));
  ASSERT_TRUE(second.recordAnswer(petrov, Answer(QStringLiteral("q2"), true)));
  ASSERT_TRUE(first.recordSet(ivanov, Exam(true, 5)));

  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
                             {QStringLiteral("q2"), 1, {QStringLiteral("Разметка")}}};
  for (ProgressStore* pc : {&first, &second}) {
    const std::vector<ReportRow> report = LearnersReport(*pc, bank);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].name, QStringLiteral("Иванов"));
    EXPECT_EQ(report[0].examsPassed, 1);
    EXPECT_EQ(report[1].name, QStringLiteral("Петров"));
    EXPECT_EQ(report[1].answeredRight, 1);
    EXPECT_EQ(MistakeQuestions(*pc, ivanov, bank), QStringList{"q1"});
    EXPECT_EQ(StatisticsOf(*pc, ivanov, bank).exams.size(), 1u);
  }
}

}  // namespace
