// A log-in or a registration while a training window is open, as the main
// window allows after "Разрешить сменить пользователя": the window keeps
// the player it was opened for, and it stays the only training window.

#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/support/drillstate.h"
#include "training/BILET.h"
#include "training/leaderboard.h"
#include "users/userfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace testing_support;

const QString kLearner = QStringLiteral("Петров Пётр");

class LoginDuringTrainingTest : public ::testing::Test {
 public:
  void SetUp() override {
    ClearSettings();
    tree.copySampleTree();
  }
  void TearDown() override {
    hub.reset();
    ClearSettings();
  }

  // The sample tree with one learner; `current` is the number of the last log-in.
  void start(int current) {
    tree.writeUserFiles({QStringLiteral("Администратор"), kLearner}, current, 1);
    hub = std::make_unique<TRalver>();
    hub->show();
  }
  QAbstractButton* button(int number) const {
    return hub->findChild<QAbstractButton*>(QStringLiteral("SpeedButton%1").arg(number));
  }
  void push(DialogScript script) { tree.platform().dialogs.push_back(std::move(script)); }
  void logInAs(int number) {
    push(TypeIntoLogin(QString::number(number)));
    push(TypeIntoLogin(QString::number(UserPassword(number))));
    hub->Ver1Click();
  }
  // "Разрешить сменить пользователя", then the competition's button.
  TBil& openCompetitionAfterChangeOfUser() {
    hub->NewPol1Click();
    QTest::mouseClick(button(16), Qt::LeftButton);
    EXPECT_TRUE(hub->TrainingOpen());
    return *hub->TrainingWindow;
  }
  int openTrainingWindows() const {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int open = 0;
    for (const TBil* window : hub->MdiArea()->findChildren<TBil*>())
      if (!window->isHidden()) ++open;
    return open;
  }

  ContentTree tree;
  std::unique_ptr<TRalver> hub;
};

TEST_F(LoginDuringTrainingTest, TheCompetitionScoresThePlayerItWasOpenedFor) {
  struct Case {
    const char* name;
    int player;
    std::function<void(LoginDuringTrainingTest&)> meanwhile;
    bool enters;
  };
  const Case cases[] = {
      {"the administrator plays; a number step with 1 is cancelled at the password", 0,
       [](LoginDuringTrainingTest& t) {
         t.push(TypeIntoLogin("1"));
         t.push(PressCancel());
         t.hub->Ver1Click();
       },
       false},
      {"the administrator plays; learner 1 logs in", 0,
       [](LoginDuringTrainingTest& t) { t.logInAs(1); }, false},
      {"learner 1 plays; a number step with 0 is cancelled at the password", 1,
       [](LoginDuringTrainingTest& t) {
         t.push(TypeIntoLogin("0"));
         t.push(PressCancel());
         t.hub->Ver1Click();
       },
       true},
      {"learner 1 plays; a new learner registers", 1,
       [](LoginDuringTrainingTest& t) {
         t.push(RegisterAs(QStringLiteral("Сидоров Сидор")));
         t.hub->Registr1Click();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.player);
    TBil& competition = openCompetitionAfterChangeOfUser();
    c.meanwhile(*this);
    ASSERT_TRUE(tree.platform().dialogs.empty());
    QTest::mouseClick(competition.Button3, Qt::LeftButton);

    const leaderboard::Table table = leaderboard::ReadTableFile(tree.path("Base/result1.cds"));
    if (c.enters) {
      EXPECT_EQ(table, leaderboard::Table{leaderboard::MakeRecord(kLearner, 0)});
      EXPECT_TRUE(competition.Label4->text().startsWith(kLearner + "! Поздравляю!"));
    } else {
      EXPECT_TRUE(table.empty());
      EXPECT_TRUE(competition.Label4->text().startsWith("Администратор! Ваш результат = 0. Увы!"));
    }
    hub.reset();
    leaderboard::WriteTableFile(tree.path("Base/result1.cds"), {});
  }
}

TEST_F(LoginDuringTrainingTest, ALogInLeavesTheStudyCommandsOffUntilTheWindowCloses) {
  start(0);
  TBil& competition = openCompetitionAfterChangeOfUser();
  logInAs(1);
  ASSERT_EQ(tree.platform().boxTexts().back(), " Программа Ралв готова к работе с Вами.\n");
  EXPECT_TRUE(hub->NewPol1->isEnabled());
  for (QAction* study : {hub->Pdd1, hub->TTS1, hub->TMP1, hub->Turn1, hub->Examen1})
    EXPECT_FALSE(study->isEnabled()) << study->text().toStdString();
  EXPECT_FALSE(button(16)->isEnabled() || button(17)->isEnabled());

  QApplication::setActiveWindow(hub.get());
  QTest::keyClick(hub.get(), Qt::Key_1, Qt::ControlModifier);
  QTest::mouseClick(button(17), Qt::LeftButton);
  EXPECT_EQ(openTrainingWindows(), 1);
  EXPECT_EQ(hub->TrainingWindow, &competition);

  competition.close();
  EXPECT_TRUE(hub->TTS1->isEnabled() && hub->Pdd1->isEnabled() && hub->Turn1->isEnabled());
  QTest::keyClick(hub.get(), Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(openTrainingWindows(), 1);
  EXPECT_EQ(hub->TrainingWindow->Mode(), tmSignNames);
}

}  // namespace
