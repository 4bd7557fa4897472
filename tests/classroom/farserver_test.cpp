// The store against a classroom server that is far away: through a proxy
// that delays every packet by half a round trip (with jitter and loss on
// one row), what a learner does reaches the server as the same rows the
// SQLite file keeps for the same answers, each once, in one round trip per
// answer; and two PCs answering the same question keep its memory row as
// one PC would.

#include "classroom/serverconnection.h"
#include "progress/readcopy.h"
#include "progress/statistics.h"
#include "tests/progress/storefixture.h"
#include "tests/support/delayingproxy.h"
#include "tests/support/freshcopy.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace progress;
using namespace progress_testing;
using namespace std::chrono_literals;
using testing_support::DelayingProxy;
using testing_support::LinkShape;
using testing_support::ScratchDatabase;

// A table's rows as text, the learner's id left out and the memory's
// figures to nine digits (the server's and the file's doubles are printed
// differently).
QStringList Rows(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery query(db);
  QStringList rows;
  if (!query.exec(sql)) return {query.lastError().text()};
  while (query.next()) {
    QStringList values;
    for (int i = 0; i < query.record().count(); ++i) {
      const QVariant value = query.value(i);
      values << (value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 9)
                                                     : value.toString());
    }
    rows << values.join(QLatin1Char('|'));
  }
  return rows;
}

const char* const kTables[] = {
    "SELECT question, answer, correct, mode, answered_at FROM answers ORDER BY id",
    "SELECT question, answered, answered_right, right_streak, last_right, last_at"
    " FROM question_progress ORDER BY question",
    "SELECT question, CAST(stability AS DOUBLE PRECISION), CAST(difficulty AS DOUBLE PRECISION),"
    " last_day, due_day FROM question_memory ORDER BY question",
    "SELECT mode, ticket, started_at, ended_at, passed, reason, mistakes, added"
    " FROM finished_sets ORDER BY id",
    "SELECT question FROM starred_questions ORDER BY question",
    "SELECT question_order, position, mistakes FROM marathon_runs",
};

std::string Tables(const QSqlDatabase& db) {
  QStringList all;
  for (const char* sql : kTables) all << Rows(db, QString::fromLatin1(sql)) << QStringLiteral("--");
  return all.join(QLatin1Char('\n')).toStdString();
}

// The server's tables as they are, through a connection of the test's own.
std::string ServerTables(const classroom::ServerSettings& server) {
  const QString name = QStringLiteral("far-server-look");
  std::string tables;
  {
    QSqlError error;
    if (!classroom::OpenServerConnection(server, name, &error)) return error.text().toStdString();
    tables = Tables(QSqlDatabase::database(name, false));
    QSqlDatabase::database(name, false).close();
  }
  QSqlDatabase::removeDatabase(name);
  return tables;
}

// What a learner does in a few minutes: answers again and again on a few
// questions (each moves its memory row), a ticket, stars, a marathon.
void Study(ProgressStore& store, int learner) {
  const QStringList questions{"q1", "q2", "q3"};
  for (int i = 0; i < 24; ++i)
    ASSERT_TRUE(store.recordAnswer(learner, Answer(questions[i % 3], i % 4 != 1, i * 600)));
  ASSERT_TRUE(store.recordSet(learner, Ticket(2, 1, 20)));
  ASSERT_TRUE(store.recordStar(learner, QStringLiteral("q2"), true, kMorning));
  ASSERT_TRUE(store.recordMarathon(learner, {{"q3", "q1", "q2"}, 0, 0}));
  ASSERT_TRUE(store.recordAnswer(
      learner, Answer(QStringLiteral("q3"), false, 30 * 600, tickets::StudyMode::Marathon)));
  ASSERT_TRUE(store.recordMarathonPlace(learner, 1, 1));
}

StoreLocation Through(const classroom::ServerSettings& server, int port, const QTemporaryDir& dir) {
  StoreLocation location;
  location.path = dir.filePath(QStringLiteral("progress.sqlite"));
  location.server = server;
  location.server.port = port;
  location.outboxPath = dir.filePath(QStringLiteral("outbox.sqlite"));
  // Far past any round trip here: a stall would be the writer's fault.
  location.stallLimitMs = 60000;
  location.retryIntervalMs = 60000;
  return location;
}

struct Link {
  const char* name;
  LinkShape shape;
};

class FarServer : public testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
    proxy = std::make_unique<DelayingProxy>(database.settings().port, GetParam().shape);
  }
  // A learner registered on the server directly, as on a PC near it.
  int Registered(int number) {
    QTemporaryDir dir;
    ProgressStore near(Through(database.settings(), database.settings().port, dir));
    near.open();
    return *near.addRegistration(number, QStringLiteral("Ученик"), kMorning);
  }

  ScratchDatabase database;
  std::unique_ptr<DelayingProxy> proxy;
};

TEST_P(FarServer, WhatALearnerDoesReachesTheServerAsTheFileKeepsItEachWriteOnce) {
  StoreFile file;  // the SQLite file, the same answers with no network
  const std::unique_ptr<ProgressStore> local = file.open();
  const int onFile = *local->addRegistration(1, QStringLiteral("Ученик"), kMorning);
  Study(*local, onFile);
  ASSERT_TRUE(local->flush());

  const int learner = Registered(1);
  QTemporaryDir dir;
  ProgressStore far(Through(database.settings(), proxy->port(), dir));
  far.open();
  Study(far, learner);
  ASSERT_TRUE(far.flush());
  EXPECT_EQ(far.pendingCount(), 0) << far.offlineReason().toStdString();
  EXPECT_FALSE(far.offline()) << far.offlineReason().toStdString();
  EXPECT_EQ(ServerTables(database.settings()), Tables(local->database()));

  // Caught up, one more answer is one statement sent: one round trip.
  const int before = proxy->chunksUp();
  ASSERT_TRUE(far.recordAnswer(learner, Answer(QStringLiteral("q1"), true, 40 * 600)));
  ASSERT_TRUE(far.flush());
  EXPECT_EQ(proxy->chunksUp() - before, 1);
}

// Another PC's answers: the far PC's report is read at once from what it
// holds, and has them once its copy is refreshed; its own answer shows at
// once, and once only after the refresh has it too.
TEST_P(FarServer, TheReportReadsWhatIsHereAtOnceAndTheServersRowsOnceRefreshed) {
  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
                             {QStringLiteral("q2"), 1, {QStringLiteral("Знаки")}}};
  QTemporaryDir nearDir;
  ProgressStore near(Through(database.settings(), database.settings().port, nearDir));
  near.open();
  const int learner = *near.addRegistration(1, QStringLiteral("Ученик"), kMorning);
  ASSERT_TRUE(near.recordAnswer(learner, Answer(QStringLiteral("q1"), true)));
  ASSERT_TRUE(near.recordAnswer(learner, Answer(QStringLiteral("q2"), false, 60)));
  ASSERT_TRUE(near.flush());

  QTemporaryDir dir;
  ProgressStore far(Through(database.settings(), proxy->port(), dir));
  far.open();
  ASSERT_NE(far.readCopy(), nullptr);
  EXPECT_FALSE(far.current());
  QSignalSpy refreshed(far.readCopy(), &ReadCopy::refreshed);
  const quint64 asked = far.refreshCopy();
  // Read at once, whatever the copy holds yet; not current until told.
  LearnersReport(far, bank);
  EXPECT_FALSE(far.current());
  while (!far.readCopy()->holds(asked)) ASSERT_TRUE(refreshed.wait(30000));
  EXPECT_TRUE(far.current());
  std::vector<ReportRow> report = LearnersReport(far, bank);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].answered, 2);

  ASSERT_TRUE(far.recordAnswer(learner, Answer(QStringLiteral("q1"), false, 120)));
  report = LearnersReport(far, bank);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].answered, 3) << "the answer waiting here";
  ASSERT_TRUE(testing_support::AwaitFreshCopy(far));
  report = LearnersReport(far, bank);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].answered, 3) << "in the copy now, counted once";
}

INSTANTIATE_TEST_SUITE_P(
    Links, FarServer,
    testing::Values(Link{"Loopback", {0ms, 0ms, 0, 1}}, Link{"Rtt50ms", {50ms, 0ms, 0, 2}},
                    Link{"Rtt100ms", {100ms, 0ms, 0, 3}}, Link{"Rtt300ms", {300ms, 0ms, 0, 4}},
                    Link{"Rtt100msJitterAndLoss", {100ms, 20ms, 0.01, 5}}),
    [](const testing::TestParamInfo<Link>& info) { return std::string(info.param.name); });

// Two PCs answer the same question of one learner in turn, each with the
// memory row it last saw: the server's row ends as the file's for the same
// answers, because a call built on a row the other PC moved takes nothing
// and is sent again from the server's row.
TEST(FarServerTwoPCs, AQuestionsMemoryMovedByAnotherPCIsComputedAgainFromTheServersRow) {
  ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  DelayingProxy proxy(database.settings().port, {50ms, 0ms, 0, 7});
  QTemporaryDir firstDir;
  QTemporaryDir secondDir;
  ProgressStore first(Through(database.settings(), proxy.port(), firstDir));
  ProgressStore second(Through(database.settings(), database.settings().port, secondDir));
  first.open();
  second.open();
  ASSERT_TRUE(first.sendPending() && second.sendPending());
  const std::optional<int> learner = second.addRegistration(3, QStringLiteral("Ученик"), kMorning);
  ASSERT_TRUE(learner);

  StoreFile file;
  const std::unique_ptr<ProgressStore> local = file.open();
  const int onFile = *local->addRegistration(3, QStringLiteral("Ученик"), kMorning);
  const bool rights[] = {true, false, true, true, false, true};
  for (int i = 0; i < 6; ++i) {
    ProgressStore& pc = i % 2 == 0 ? first : second;
    const TicketAnswerEvent answer = Answer(QStringLiteral("q1"), rights[i], i * 24 * 60);
    ASSERT_TRUE(pc.recordAnswer(*learner, answer));
    ASSERT_TRUE(pc.flush()) << i << pc.fault().toStdString();
    ASSERT_EQ(pc.pendingCount(), 0) << i << pc.offlineReason().toStdString();
    ASSERT_TRUE(local->recordAnswer(onFile, answer));
  }
  ASSERT_TRUE(local->flush());
  EXPECT_EQ(ServerTables(database.settings()), Tables(local->database()));
}

}  // namespace

namespace {

// A learner the server knows logs in on a PC new to him, through a link
// of 300 ms a round trip: the log-in asks nothing of the server (the PC's
// writer is still connecting), he studies recorded, and his answers reach
// the server under his own registration, which the store then names.
TEST(FarServerLogIn, ALearnerNewToThePCStudiesRecordedUnderHisRegistrationOnTheServer) {
  ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  QTemporaryDir nearDir;
  int registered = 0;
  {
    ProgressStore near(Through(database.settings(), database.settings().port, nearDir));
    near.open();
    registered = *near.addRegistration(4, QStringLiteral("Ученик"), kMorning);
  }
  DelayingProxy proxy(database.settings().port, {300ms, 0ms, 0, 9});
  QTemporaryDir dir;
  ProgressStore far(Through(database.settings(), proxy.port(), dir));
  std::vector<std::pair<int, int>> resolved;
  far.setRegistrationResolvedHandler(
      [&resolved](int provisional, int id) { resolved.emplace_back(provisional, id); });
  far.open();
  const std::optional<Registration> learner =
      far.registrationForLogIn(4, QStringLiteral("Ученик"), kMorning);
  ASSERT_TRUE(learner);
  ASSERT_LT(learner->id, 0) << "the log-in asked the server";
  EXPECT_EQ(far.registrationForLogIn(4, QStringLiteral("Ученик"), kMorning)->id, learner->id);
  ASSERT_TRUE(far.recordAnswer(learner->id, Answer(QStringLiteral("q1"), true, 1)));
  ASSERT_TRUE(far.recordAnswer(learner->id, Answer(QStringLiteral("q1"), false, 2)));
  ASSERT_TRUE(far.flush());
  EXPECT_EQ(far.pendingCount(), 0) << far.offlineReason().toStdString();
  QCoreApplication::processEvents();
  EXPECT_EQ(resolved, (std::vector<std::pair<int, int>>{{learner->id, registered}}));
  EXPECT_EQ(far.registrationForLogIn(4, QStringLiteral("Ученик"), kMorning)->id, registered);

  // The same answers on the file, under one registration.
  StoreFile file;
  const std::unique_ptr<ProgressStore> local = file.open();
  const int onFile = *local->addRegistration(4, QStringLiteral("Ученик"), kMorning);
  ASSERT_TRUE(local->recordAnswer(onFile, Answer(QStringLiteral("q1"), true, 1)));
  ASSERT_TRUE(local->recordAnswer(onFile, Answer(QStringLiteral("q1"), false, 2)));
  ASSERT_TRUE(local->flush());
  EXPECT_EQ(ServerTables(database.settings()), Tables(local->database()));
  const QVariantList owners = [&] {
    const QString name = QStringLiteral("far-owner-look");
    QVariantList row;
    {
      classroom::OpenServerConnection(database.settings(), name);
      QSqlQuery query(QSqlDatabase::database(name, false));
      if (query.exec(QStringLiteral("SELECT MIN(learner), MAX(learner),"
                                    " (SELECT COUNT(*) FROM learners) FROM answers")) &&
          query.next())
        row << query.value(0) << query.value(1) << query.value(2);
    }
    QSqlDatabase::removeDatabase(name);
    return row;
  }();
  EXPECT_EQ(owners, (QVariantList{registered, registered, 1}));
}

}  // namespace
