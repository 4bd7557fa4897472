// The status bar of a PC that loses its classroom server.

#include "progress/progresshub.h"
#include "tests/classroom/droppingproxy.h"
#include "tests/progress/storefixture.h"
#include "tests/support/contentfixture.h"

#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace progress_testing;

TEST(ClassroomStatusBar, APCWithoutItsServerSaysTheAnswersAreKeptHere) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов")}, 1, 1);
  auto proxy = std::make_unique<classroom_testing::DroppingProxy>(database.settings().port);
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  {QStringLiteral("[Classroom]"), QStringLiteral("Host=127.0.0.1"),
                   QStringLiteral("Port=%1").arg(proxy->port()),
                   QStringLiteral("Database=") + database.settings().database,
                   QStringLiteral("User=") + database.settings().user});
  const TicketAnswerEvent answer = Answer(QStringLiteral("q1"), true);
  {
    QStatusBar bar;
    ProgressHub hub(&bar, {});
    hub.learnerLoggedIn(1, QStringLiteral("Иванов"));
    hub.answerGiven(answer);
    EXPECT_TRUE(hub.serverLostLabel()->isHidden());
    EXPECT_TRUE(hub.notRecordingLabel()->isHidden());
  }
  proxy.reset();  // the server's port now refuses
  QStatusBar bar;
  ProgressHub hub(&bar, {});
  // This PC has seen the learner: his registration goes on without the server.
  hub.learnerLoggedIn(1, QStringLiteral("Иванов"));
  ASSERT_TRUE(hub.learner() && hub.learner()->id != 0);
  hub.answerGiven(answer);
  EXPECT_FALSE(hub.serverLostLabel()->isHidden());
  EXPECT_EQ(hub.serverLostLabel()->text(),
            QStringLiteral("Нет связи с сервером класса: ответы сохраняются на этом компьютере"));
  EXPECT_TRUE(hub.notRecordingLabel()->isHidden());
  EXPECT_EQ(hub.store()->pendingCount(), 1);
  EXPECT_TRUE(tree.platform().boxTexts().isEmpty())
      << tree.platform().boxTexts().join(" | ").toStdString();
}

}  // namespace
