// The status bar of a PC that loses its classroom server.

#include "progress/progresshub.h"
#include "tests/classroom/droppingproxy.h"
#include "tests/classroom/learnerpc.h"
#include "tests/progress/storefixture.h"
#include "tests/support/contentfixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace progress_testing;

void WriteClassroomSettings(testing_support::ContentTree& tree,
                            const testing_support::ScratchDatabase& database, int port) {
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  testing_support::ClassroomSection(classroom_testing::AsLearnerPC(database), port)
                      << QStringLiteral("RetrySeconds=1"));
}

// Turns the event loop until `done`, waiting for events rather than the
// clock (the writer's notices are events); gives up after a minute.
template <typename Done>
bool TurnEventsUntil(Done done) {
  bool gaveUp = false;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [&gaveUp] { gaveUp = true; });
  limit.start(60000);
  while (!done() && !gaveUp) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

TEST(ClassroomStatusBar, APCThatLosesItsServerSaysSoUntilTheOutboxIsSent) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов")}, 1, 1);
  classroom_testing::DroppingProxy proxy(database.settings().port);
  WriteClassroomSettings(tree, database, proxy.port());
  const TicketAnswerEvent answer = Answer(QStringLiteral("q1"), true);
  QStatusBar bar;
  ProgressHub hub(&bar, {});
  hub.learnerLoggedIn(1, QStringLiteral("Иванов"));
  hub.answerGiven(answer);
  ASSERT_TRUE(hub.store()->flush());
  EXPECT_TRUE(hub.serverLostLabel()->isHidden());

  proxy.setRefusing(true);
  hub.answerGiven(answer);
  ASSERT_TRUE(hub.store()->flush());
  ASSERT_TRUE(TurnEventsUntil([&] { return !hub.serverLostLabel()->isHidden(); }));
  EXPECT_EQ(hub.serverLostLabel()->text(),
            QStringLiteral("Нет связи с сервером класса: ответы сохраняются на этом компьютере"));
  EXPECT_TRUE(hub.notRecordingLabel()->isHidden());
  EXPECT_EQ(hub.store()->pendingCount(), 1);
  // The reason on hover, the server's in Russian.
  EXPECT_TRUE(hub.serverLostLabel()->toolTip().contains(QStringLiteral("сервер")))
      << hub.serverLostLabel()->toolTip().toStdString();

  // No answer follows: the writer tries the server again by itself.
  proxy.setRefusing(false);
  EXPECT_TRUE(TurnEventsUntil([&] { return hub.serverLostLabel()->isHidden(); }));
  EXPECT_EQ(hub.store()->pendingCount(), 0);
  EXPECT_TRUE(hub.notRecordingLabel()->isHidden());
  EXPECT_TRUE(tree.platform().boxTexts().isEmpty())
      << tree.platform().boxTexts().join(" | ").toStdString();
}

TEST(ClassroomStatusBar, ALearnerThisPCHasSeenStudiesRecordedWithoutTheServer) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов")}, 1, 1);
  auto proxy = std::make_unique<classroom_testing::DroppingProxy>(database.settings().port);
  WriteClassroomSettings(tree, database, proxy->port());
  const TicketAnswerEvent answer = Answer(QStringLiteral("q1"), true);
  {
    QStatusBar bar;
    ProgressHub hub(&bar, {});
    hub.learnerLoggedIn(1, QStringLiteral("Иванов"));
    hub.answerGiven(answer);
  }
  proxy.reset();  // the server's port now refuses
  QStatusBar bar;
  ProgressHub hub(&bar, {});
  hub.learnerLoggedIn(1, QStringLiteral("Иванов"));
  ASSERT_TRUE(hub.learner() && hub.learner()->id != 0);
  hub.answerGiven(answer);
  ASSERT_TRUE(hub.store()->flush());
  EXPECT_FALSE(hub.serverLostLabel()->isHidden());
  EXPECT_TRUE(hub.notRecordingLabel()->isHidden());
  EXPECT_EQ(hub.store()->pendingCount(), 1);
  EXPECT_TRUE(tree.platform().boxTexts().isEmpty())
      << tree.platform().boxTexts().join(" | ").toStdString();
}

// A learner this PC has never seen logs in while the server refuses: a box
// says why his results are not kept, and the notice gives the reason on
// hover.
TEST(ClassroomStatusBar, ALearnerNewToThisPCWithoutTheServerHearsWhy) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов")}, 1, 1);
  classroom_testing::DroppingProxy proxy(database.settings().port);
  WriteClassroomSettings(tree, database, proxy.port());
  proxy.setRefusing(true);
  QStatusBar bar;
  ProgressHub hub(&bar, {});
  hub.learnerLoggedIn(1, QStringLiteral("Иванов"));
  ASSERT_TRUE(hub.learner() && hub.learner()->id == 0);
  EXPECT_FALSE(hub.notRecordingLabel()->isHidden());
  const QString reason = hub.store()->offlineReason();
  ASSERT_FALSE(reason.isEmpty());
  EXPECT_EQ(hub.notRecordingLabel()->toolTip(), reason);
  const QStringList boxes = tree.platform().boxTexts();
  ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Нет связи с сервером класса (%1).").arg(reason)))
      << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("ученика с номером 1"))) << boxes[0].toStdString();
}

// A server this PC only reads (a newer program's) stops the recording: the
// box calls it a server, with its reason, and never a file.
TEST(ClassroomStatusBar, AServerThatIsOnlyReadIsNamedAsAServer) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  const classroom::ServerSettings learner = classroom_testing::AsLearnerPC(database);
  ASSERT_EQ(testing_support::RunOnServer(database.settings(),
                                         QStringLiteral("UPDATE schema_version SET version = 99")),
            QString());
  testing_support::ContentTree tree;
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов")}, 1, 1);
  tree.writeLines(QStringLiteral("Base/settings.ini"), testing_support::ClassroomSection(learner)
                                                           << QStringLiteral("RetrySeconds=1"));
  QStatusBar bar;
  ProgressHub hub(&bar, {});
  hub.learnerLoggedIn(1, QStringLiteral("Иванов"));
  EXPECT_FALSE(hub.notRecordingLabel()->isHidden());
  EXPECT_TRUE(hub.notRecordingLabel()->toolTip().contains(QStringLiteral("версия 99")))
      << hub.notRecordingLabel()->toolTip().toStdString();
  const QStringList boxes = tree.platform().boxTexts();
  ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Сервер класса %1: ").arg(learner.describe())))
      << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("более новой версией программы (версия 99")));
  EXPECT_FALSE(boxes[0].contains(QStringLiteral("Файл")));
}

}  // namespace
