// The marathon of a PC that cannot reach its classroom server: the run the
// server holds is unknown there, so a run begun meanwhile stays with the
// session and never overwrites it.

#include "shell/learningaids.h"
#include "learning/learningstore.h"
#include "learning/marathon.h"
#include "learning/memoryfit.h"
#include "progress/progresshub.h"
#include "shell/memoryfitter.h"
#include "tests/classroom/droppingproxy.h"
#include "tests/classroom/learnerpc.h"
#include "tests/support/contentfixture.h"
#include "tests/support/freshcopy.h"
#include "tests/support/simulatedlog.h"
#include "tests/support/testserver.h"
#include "tests/tickets/ticketfixture.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

std::optional<learning::MarathonState> RunOnServer(ProgressHub& hub) {
  std::optional<learning::MarathonState> run;
  EXPECT_TRUE(testing_support::AwaitFreshCopy(*hub.store(), hub.learner()->id));
  EXPECT_TRUE(hub.store()->readTables(
      [&](const QSqlDatabase& db) { run = learning::MarathonOf(db, hub.learner()->id); }));
  return run;
}

TEST(ClassroomLearningAids, AMarathonBegunAwayFromTheServerLeavesTheServersRunAlone) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов")}, 1, 1);
  classroom_testing::DroppingProxy proxy(database.settings().port);
  tree.writeLines(
      QStringLiteral("Base/settings.ini"),
      testing_support::ClassroomSection(classroom_testing::AsLearnerPC(database), proxy.port()));
  const tickets::TicketBank bank = tickets_test::MakeBank(2);
  QStatusBar bar;
  ProgressHub hub(&bar, {});
  hub.learnerLoggedIn(1, QStringLiteral("Иванов"));
  // The server's run once the copy has it: until then the run is the
  // session's own.
  ASSERT_TRUE(testing_support::AwaitFreshCopy(*hub.store(), hub.learner()->id));
  learning::MarathonState kept;
  {
    LearningAids aids(hub);
    aids.resumeMarathon(bank);
    aids.marathonProgressed(5, 2);
    ASSERT_TRUE(hub.store()->flush());
    kept = *RunOnServer(hub);
    EXPECT_EQ(kept.position, 5);
  }

  proxy.setRefusing(true);
  proxy.cutConnections();
  hub.store()->sendPending();
  EXPECT_TRUE(hub.store()->offline()) << "the PC knows the server is away";
  {
    LearningAids away(hub);
    const MarathonRun run = away.resumeMarathon(bank);
    EXPECT_EQ(run.position, 0);  // the server's run is out of reach
    away.marathonProgressed(1, 1);
    ASSERT_TRUE(hub.store()->flush());
    EXPECT_EQ(hub.store()->pendingCount(), 0) << "nothing of the session's run waits to be sent";
  }

  proxy.setRefusing(false);
  ASSERT_TRUE(hub.store()->sendPending());
  const std::optional<learning::MarathonState> after = RunOnServer(hub);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->order, kept.order);
  EXPECT_EQ(after->position, 5);
  EXPECT_EQ(after->mistakes, 2);
  LearningAids back(hub);
  EXPECT_EQ(back.resumeMarathon(bank).position, 5);
}

// The fit of a classroom reads the server's log on its own thread and
// connection, never on the window's, and its weights reach the server.
TEST(ClassroomLearningAids, TheMemoryFitReadsTheServersLogOffTheWindowsThread) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов")}, 1, 1);
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  testing_support::ClassroomSection(classroom_testing::AsLearnerPC(database),
                                                    database.settings().port));
  QStatusBar bar;
  ProgressHub hub(&bar, {});
  hub.learnerLoggedIn(0, QStringLiteral("Администратор"));
  const std::vector<TicketAnswerEvent> answers =
      testing_support::SimulatedReviewAnswers(400, tree.platform().now);
  ASSERT_TRUE(hub.store()->recordAnswers(hub.learner()->id, answers));
  ASSERT_TRUE(hub.store()->flush());

  shell::MemoryFitter fitter([&hub] { return hub.store(); });
  QSignalSpy done(&fitter, &shell::MemoryFitter::finished);
  ASSERT_TRUE(fitter.start(hub.learner()->id));
  ASSERT_TRUE(done.wait(120000));
  EXPECT_TRUE(fitter.summary().startsWith("Параметры подобраны по "))
      << fitter.summary().toStdString();
  ASSERT_TRUE(testing_support::AwaitFreshCopy(*hub.store()));
  std::optional<qint64> fittedAt;
  ASSERT_TRUE(hub.store()->readTables(
      [&](const QSqlDatabase& db) { fittedAt = learning::InstallationFittedAt(db); }));
  EXPECT_EQ(fittedAt, tree.platform().now.toMSecsSinceEpoch());
}

}  // namespace
