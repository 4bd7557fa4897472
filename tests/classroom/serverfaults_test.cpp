// The store against a classroom server that goes away: killed and
// restarted under a writer, cut off by a network that drops the traffic,
// refusing the role. Nothing the store reported written is lost, and
// nothing reaches the server twice.

#include "classroom/outbox.h"
#include "classroom/serverconnection.h"
#include "learning/learningstore.h"
#include "progress/serverwriter.h"
#include "tests/classroom/droppingproxy.h"
#include "tests/progress/storefixture.h"
#include "tests/support/contentfixture.h"
#include "tests/support/freshcopy.h"
#include "users/recordfileio.h"
#include "users/registration.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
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

// A scratch database reached through a proxy that the test makes drop or
// refuse the traffic.
class ClassroomServerFaultsThroughProxy : public testing::Test {
 protected:
  void SetUp() override {
    if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
    proxy = std::make_unique<classroom_testing::DroppingProxy>(database.settings().port);
    throughProxy = database.settings();
    throughProxy.port = proxy->port();
  }

  // A learner registered on the server through the proxy by a store whose
  // outbox is in `dir`, closed again.
  int RegisteredOnline(const QTemporaryDir& dir, int number) {
    ProgressStore online(ServerLocation(throughProxy, dir));
    online.open();
    return *online.addRegistration(number, QStringLiteral("Ученик"), kMorning);
  }

  ScratchDatabase database;
  std::unique_ptr<classroom_testing::DroppingProxy> proxy;
  classroom::ServerSettings throughProxy;
};

TEST(ClassroomServerFaults, AServerKilledAndRestartedUnderAWriterLosesAndDoublesNothing) {
  ZORBAN_POSIX_ONLY("a PostgreSQL server of its own, started and killed by the Linux script");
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
    // Read as it comes: a full pipe would hold the writer's reports back
    // while its thread commits the answers queued ahead.
    while (writer.waitForReadyRead(0)) output += writer.readAllStandardOutput();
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
  // Those the writer had queued ahead (8) may be in, kept together, unreported.
  EXPECT_LE(kept[0].toInt(), reported + 8);
  const QVariantList sums =
      Row(store.database(), QStringLiteral("SELECT (SELECT COUNT(*) FROM answers),"
                                           " (SELECT SUM(answered) FROM question_progress)"));
  ASSERT_EQ(sums.size(), 2);
  EXPECT_EQ(sums[0].toInt(), sums[1].toInt());
  std::printf("answers reported by the writer: %d\n", reported);
}

QStringList QuestionsOnServer(const QSqlDatabase& db) {
  QSqlQuery order(db);
  QStringList questions;
  if (!order.exec(QStringLiteral("SELECT question FROM answers ORDER BY id"))) return {"?"};
  while (order.next()) questions << order.value(0).toString();
  return questions;
}

// The store's own connection to the server, not through the proxy.
struct DirectLook {
  explicit DirectLook(const classroom::ServerSettings& server) {
    classroom::OpenServerConnection(server, name);
  }
  ~DirectLook() {
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
  }
  QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
  const QString name = QStringLiteral("direct-look");
};

TEST_F(ClassroomServerFaultsThroughProxy,
       AServerGoneSilentNeverHoldsUpAnAnswerAndGetsItsOutboxInOrder) {
  QTemporaryDir dir;
  StoreLocation location = ServerLocation(throughProxy, dir);
  // Only the proxy's cut frees the writer, and only sendPending() tries
  // the server again: nothing here hangs on the clock.
  location.stallLimitMs = 600000;
  location.retryIntervalMs = 600000;
  ProgressStore store(location);
  store.open();
  ASSERT_TRUE(store.canWrite() && !store.offline()) << store.offlineReason().toStdString();
  const int learner = *store.addRegistration(2, QStringLiteral("Ученик"), kMorning);
  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q1"), true, 1)));
  ASSERT_TRUE(testing_support::AwaitFreshCopy(store, learner));

  proxy->setDropping(true);
  // Queued while the writer waits for a server that says nothing.
  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q2"), false, 2)));
  ASSERT_TRUE(store.recordSet(learner, Ticket(3, 1, 3)));
  bool turned = false;
  QTimer::singleShot(0, [&turned] { turned = true; });
  QCoreApplication::processEvents();
  EXPECT_TRUE(turned) << "the event loop did not turn";
  EXPECT_FALSE(store.offline());
  EXPECT_EQ(store.pendingCount(), 2);
  const DirectLook server(database.settings());
  EXPECT_EQ(QuestionsOnServer(server.db()), QStringList{"q1"});

  // The connection dies: the writes are kept in the outbox.
  proxy->cutConnections();
  ASSERT_TRUE(store.flush());
  EXPECT_TRUE(store.offline());
  EXPECT_EQ(store.pendingCount(), 2);
  // Without the server the statistics show the server's rows as last
  // copied here, and what waits here, each once.
  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
                             {QStringLiteral("q2"), 1, {QStringLiteral("Знаки")}}};
  const LearnerStatistics away = StatisticsOf(store, learner, bank);
  ASSERT_EQ(away.topics.size(), 1u);
  EXPECT_EQ(away.topics[0].answered, 2);
  EXPECT_EQ(away.tickets[2], TicketState::Good);

  proxy->setDropping(false);
  ASSERT_TRUE(store.sendPending()) << store.offlineReason().toStdString();
  EXPECT_FALSE(store.offline());
  EXPECT_EQ(store.pendingCount(), 0);
  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q1"), true, 4)));
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(QuestionsOnServer(server.db()), (QStringList{"q1", "q2", "q1"}));
  EXPECT_EQ(LearnersReport(store, bank).at(0).answered, 3);
  EXPECT_EQ(StatisticsOf(store, learner, bank).exams.size(), 0u);  // a ticket, not an exam
  EXPECT_EQ(TicketStates(store, learner)[2], TicketState::Good);
}

// While the writer sends an outbox left from an earlier run and then new
// answers, every read counts each answer once: on the server, in the
// outbox, or queued.
TEST_F(ClassroomServerFaultsThroughProxy, ReadsWhileTheOutboxIsSentSeeEveryAnswerOnce) {
  QTemporaryDir dir;
  const int learner = RegisteredOnline(dir, 4);
  constexpr int kKept = 40;
  {
    proxy->setRefusing(true);
    ProgressStore away(ServerLocation(throughProxy, dir));
    away.open();
    ASSERT_TRUE(away.offline());
    for (int i = 0; i < kKept; ++i)
      ASSERT_TRUE(away.recordAnswer(learner, Answer(QStringLiteral("q1"), i % 2 == 0, i)));
    ASSERT_TRUE(away.flush());
    EXPECT_EQ(away.pendingCount(), kKept);
  }
  proxy->setRefusing(false);
  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}}};
  ProgressStore store(ServerLocation(throughProxy, dir));
  store.open();
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q1"), true, kKept + i)));
    const std::vector<ReportRow> seen = LearnersReport(store, bank);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].answered, kKept + i + 1) << "after answer " << i;
  }
  ASSERT_TRUE(store.flush());
  ASSERT_TRUE(store.sendPending());
  const QVariantList kept =
      Row(store.database(),
          QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT answered_at) FROM answers"));
  EXPECT_EQ(kept, (QVariantList{kKept + 60, kKept + 60}));
}

// Writes queued behind a send the server never answers are in the outbox
// file while the send still hangs (a power cut then loses none of them),
// each once and in order; the server takes them once it answers again.
TEST_F(ClassroomServerFaultsThroughProxy, WritesBehindAHangingSendAreKeptInTheOutboxFileMeanwhile) {
  QTemporaryDir dir;
  const int learner = RegisteredOnline(dir, 8);
  const QString outboxPath = dir.filePath(QStringLiteral("outbox.sqlite"));
  ServerWriter::Options options{throughProxy, outboxPath, 600000, 600000, QString()};
  ServerWriter writer(options, {});
  ASSERT_TRUE(writer.sendPending());
  proxy->setDropping(true);
  for (const char* question : {"q1", "q2", "q3"})
    ASSERT_TRUE(writer.enqueue({learner, {Answer(QString::fromLatin1(question), true)}, {}, 0, {}},
                               QUuid::createUuid().toString(QUuid::WithoutBraces)));
  ASSERT_TRUE(writer.awaitKept(std::chrono::minutes(1)));
  const auto questionsKept = [&] {
    classroom::Outbox file(outboxPath, throughProxy.describe());
    QStringList questions;
    for (const classroom::OutboxEntry& entry : file.pending())
      questions
          << entry.payload.value("answers").toArray().at(0).toObject().value("question").toString();
    return questions;
  };
  EXPECT_EQ(questionsKept(), (QStringList{"q1", "q2", "q3"}));
  EXPECT_EQ(writer.pendingCount(), 3);

  proxy->cutConnections();  // the hanging send fails: nothing is kept twice
  ASSERT_TRUE(writer.flush());
  EXPECT_EQ(questionsKept(), (QStringList{"q1", "q2", "q3"}));
  proxy->setDropping(false);
  ASSERT_TRUE(writer.sendPending());
  EXPECT_TRUE(questionsKept().isEmpty());
  const DirectLook server(database.settings());
  EXPECT_EQ(QuestionsOnServer(server.db()), (QStringList{"q1", "q2", "q3"}));
}

// A PC that starts while the server swallows the traffic: the window gets
// on with what this PC holds (its registrations, its outbox) and the
// answers wait in the outbox, until the server answers again.
TEST_F(ClassroomServerFaultsThroughProxy, APCStartingWhileTheServerIsSilentWorksFromWhatItHolds) {
  QTemporaryDir dir;
  int learner = 0;
  {
    ProgressStore earlier(ServerLocation(throughProxy, dir));
    earlier.open();
    learner = *earlier.addRegistration(5, QStringLiteral("Ученик"), kMorning);
    ASSERT_TRUE(earlier.recordAnswer(learner, Answer(QStringLiteral("q1"), true, 1)));
    ASSERT_TRUE(testing_support::AwaitFreshCopy(earlier, learner));
  }
  proxy->setDropping(true);
  StoreLocation location = ServerLocation(throughProxy, dir);
  location.retryIntervalMs = 600000;  // only sendPending() tries again
  ProgressStore store(location);
  store.open();
  ASSERT_TRUE(store.canWrite()) << store.fault().toStdString();
  const std::optional<Registration> known = store.latestRegistration(5);
  ASSERT_TRUE(known);
  EXPECT_EQ(known->id, learner);
  EXPECT_EQ(known->name, QStringLiteral("Ученик"));
  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q2"), false, 2)));
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(store.pendingCount(), 1);
  EXPECT_TRUE(store.offline());
  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
                             {QStringLiteral("q2"), 1, {QStringLiteral("Знаки")}}};
  const LearnerStatistics away = StatisticsOf(store, learner, bank);
  ASSERT_EQ(away.topics.size(), 1u);
  EXPECT_EQ(away.topics[0].answered, 2);  // the copy's q1, and q2 waiting here

  proxy->setDropping(false);
  ASSERT_TRUE(testing_support::AwaitFreshCopy(store, learner))
      << store.offlineReason().toStdString();
  EXPECT_FALSE(store.offline());
  const LearnerStatistics back = StatisticsOf(store, learner, bank);
  ASSERT_EQ(back.topics.size(), 1u);
  EXPECT_EQ(back.topics[0].answered, 2);
}

// A server that goes silent during a session: a read gives up on it after
// a moment and shows what this PC holds, and the writer, asked to look,
// finds the server away.
TEST_F(ClassroomServerFaultsThroughProxy, AReadFromAServerGoneSilentShowsWhatThisPCHolds) {
  QTemporaryDir dir;
  StoreLocation location = ServerLocation(throughProxy, dir);
  location.retryIntervalMs = 600000;
  // Short, yet long past a loaded machine's answer from a server that
  // answers.
  location.readLimitMs = 1000;
  location.stallLimitMs = 1000;
  ProgressStore store(location);
  store.open();
  const int learner = *store.addRegistration(6, QStringLiteral("Ученик"), kMorning);
  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q1"), true, 1)));
  ASSERT_TRUE(store.flush());
  ASSERT_TRUE(store.recordStar(learner, QStringLiteral("q1"), true, kMorning));
  ASSERT_TRUE(store.flush());
  const auto starred = [&store, learner] {
    QStringList ids;
    store.readTables([&](const QSqlDatabase& db) { ids = learning::StarredOf(db, learner); });
    return ids;
  };
  ASSERT_TRUE(testing_support::AwaitFreshCopy(store));
  EXPECT_EQ(starred(), QStringList{"q1"});
  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}}};
  ASSERT_EQ(LearnersReport(store, bank).size(), 1u);

  proxy->setDropping(true);
  // The reads never ask the server: they show the copy kept here.
  EXPECT_EQ(LearnersReport(store, bank).size(), 1u);
  store.sendPending();  // nothing of its own waits: only the try is waited for
  EXPECT_TRUE(store.offline());
  // With the server away the aids' tables may be behind it: none is shown.
  EXPECT_TRUE(starred().isEmpty());
  ASSERT_TRUE(store.recordAnswer(learner, Answer(QStringLiteral("q1"), false, 2)));
  ASSERT_TRUE(store.flush());
  const LearnerStatistics away = StatisticsOf(store, learner, bank);
  ASSERT_EQ(away.topics.size(), 1u);
  EXPECT_EQ(away.topics[0].answered, 1);
  // The registrations this PC has seen stay at hand for a log-in.
  ASSERT_TRUE(store.latestRegistration(6));
  EXPECT_EQ(store.latestRegistration(6)->id, learner);
}

// The learning aids' writes (stars, the marathon) wait in the outbox like
// the answers, through a restart of the program, and reach the server in
// the order they were made.
TEST_F(ClassroomServerFaultsThroughProxy, StarsAndTheMarathonMadeAwayFromTheServerReachItInOrder) {
  QTemporaryDir dir;
  const int learner = RegisteredOnline(dir, 7);
  const learning::MarathonState run{{"q3", "q1", "q2"}, 0, 0};
  {
    proxy->setRefusing(true);
    ProgressStore away(ServerLocation(throughProxy, dir));
    away.open();
    ASSERT_TRUE(away.recordStar(learner, QStringLiteral("q1"), true, kMorning));
    ASSERT_TRUE(away.recordMarathon(learner, run));
    ASSERT_TRUE(away.recordAnswer(learner, Answer(QStringLiteral("q3"), false, 1)));
    ASSERT_TRUE(away.recordMarathonPlace(learner, 1, 1));
    ASSERT_TRUE(away.recordStar(learner, QStringLiteral("q1"), false, kMorning.addSecs(60)));
    ASSERT_TRUE(away.recordStar(learner, QStringLiteral("q2"), true, kMorning.addSecs(120)));
    ASSERT_TRUE(away.recordMarathonPlace(learner, 2, 1));
    ASSERT_TRUE(away.flush());
    EXPECT_EQ(away.pendingCount(), 7);
    EXPECT_TRUE(away.offline());
  }
  proxy->setRefusing(false);
  ProgressStore store(ServerLocation(throughProxy, dir));
  store.open();
  ASSERT_TRUE(store.sendPending()) << store.offlineReason().toStdString();
  EXPECT_EQ(store.pendingCount(), 0);
  const DirectLook server(database.settings());
  EXPECT_EQ(learning::StarredOf(server.db(), learner), QStringList{"q2"});
  const std::optional<learning::MarathonState> kept = learning::MarathonOf(server.db(), learner);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->order, run.order);
  EXPECT_EQ(kept->position, 2);
  EXPECT_EQ(kept->mistakes, 1);
  EXPECT_EQ(QuestionsOnServer(server.db()), QStringList{"q3"});
}

// Registration needs the server's turn: with a server that swallows the
// traffic it is refused, in a while and with the reason, and no number is
// used up; with the server back it goes on.
TEST(ClassroomRegistrationTurn, ASilentServerRefusesTheRegistrationAndUsesUpNoNumber) {
  ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  classroom_testing::DroppingProxy proxy(database.settings().port);
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  testing_support::ClassroomSection(database.settings(), proxy.port()));
  users::RecordFileIO records;
  proxy.setDropping(true);
  EXPECT_EQ(users::RegisterUnderLock(records, QStringLiteral("Иванов")).number, 0);
  ASSERT_EQ(tree.platform().boxTexts().size(), 1);
  EXPECT_TRUE(
      tree.platform().boxTexts()[0].startsWith(QStringLiteral("Нет связи с сервером класса")))
      << tree.platform().boxTexts()[0].toStdString();
  EXPECT_EQ(tree.readInts(QStringLiteral("Base/nomer.000")).value(1), 0);
  EXPECT_EQ(tree.readLines(QStringLiteral("Base/spisok.000")).size(), 1);

  proxy.setDropping(false);
  tree.platform().clearBoxes();
  EXPECT_EQ(users::RegisterUnderLock(records, QStringLiteral("Иванов")).number, 1);
  EXPECT_EQ(tree.readLines(QStringLiteral("Base/spisok.000")).size(), 2);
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
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(store.pendingCount(), 1);
  EXPECT_FALSE(store.sendPending());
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
  ASSERT_TRUE(first.flush() && second.flush());

  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
                             {QStringLiteral("q2"), 1, {QStringLiteral("Разметка")}}};
  for (ProgressStore* pc : {&first, &second}) {
    ASSERT_TRUE(testing_support::AwaitFreshCopy(*pc));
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
