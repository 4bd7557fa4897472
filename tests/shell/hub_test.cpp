#include "platform/notices.h"
#include "reading/PDD.h"
#include "reading/Zast.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "training/BILET.h"
#include "widgets/speedbutton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStatusTipEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace platform;
using testing_support::ClearSettings;
using testing_support::ContentTree;

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов Иван")}, 1, 1);
    window = std::make_unique<TRalver>();
  }
  void TearDown() override {
    window.reset();
    ClearSettings();
  }

  // The enabled state of the commands a learner sees, menu item and button.
  std::map<std::string, bool> state() const {
    auto& w = *window;
    return {
        {"Pdd1", w.Pdd1->isEnabled()},         {"SB3", w.Button(3)->isEnabled()},
        {"TS1", w.TS1->isEnabled()},           {"DR1", w.DR1->isEnabled()},
        {"SB8", w.Button(8)->isEnabled()},     {"ETS1", w.ETS1->isEnabled()},
        {"Doc1", w.Doc1->isEnabled()},         {"TTS1", w.TTS1->isEnabled()},
        {"SB17", w.Button(17)->isEnabled()},   {"TMP1", w.TMP1->isEnabled()},
        {"Turn1", w.Turn1->isEnabled()},       {"SB16", w.Button(16)->isEnabled()},
        {"Examen1", w.Examen1->isEnabled()},   {"SB19", w.Button(19)->isEnabled()},
        {"Registr1", w.Registr1->isEnabled()}, {"SB7", w.Button(7)->isEnabled()},
        {"Ver1", w.Ver1->isEnabled()},         {"SB5", w.Button(5)->isEnabled()},
        {"NewPol1", w.NewPol1->isEnabled()},   {"SB15", w.Button(15)->isEnabled()},
        {"SB14", w.Button(14)->isEnabled()},
    };
  }
  // Only the content commands that are enabled.
  std::vector<std::string> enabledContent() const {
    std::vector<std::string> names;
    for (const auto& [name, enabled] : state())
      if (enabled && name != "Registr1" && name != "SB7" && name != "Ver1" && name != "SB5" &&
          name != "NewPol1" && name != "SB15")
        names.push_back(name);
    return names;
  }
  void logIn() {
    window->receiveNotice(UM_NUMBERACCEPTED);
    window->receiveNotice(UM_LOGINOK);
    tree.platform().clearBoxes();
  }

  ContentTree tree;
  std::unique_ptr<TRalver> window;
};

TEST_F(HubTest, BeforeLogInOnlyTheAccountAndGeneralCommandsWork) {
  EXPECT_EQ(enabledContent(), std::vector<std::string>{});
  const auto s = state();
  EXPECT_TRUE(s.at("Registr1") && s.at("SB7") && s.at("Ver1") && s.at("SB5") && s.at("SB15"));
  EXPECT_FALSE(s.at("NewPol1"));
  EXPECT_TRUE(window->HidePanel1->isEnabled() && window->WindowCascadeItem->isEnabled() &&
              window->HelpAboutItem->isEnabled() && window->Exit1->isEnabled());
  EXPECT_TRUE(window->Button(14)->isHidden());
}

TEST_F(HubTest, NoticesWalkTheEnabledTable) {
  struct Step {
    int notice;
    std::map<std::string, bool> expected;
  };
  const Step steps[] = {
      {UM_REGDONE, {{"Registr1", false}, {"SB7", false}, {"NewPol1", true}}},
      {UM_REGCANCELLED, {{"Registr1", true}, {"SB7", true}, {"NewPol1", false}}},
      {UM_REGFAILED, {{"Registr1", true}, {"NewPol1", false}}},
      {UM_LOGINFAILED, {{"Ver1", true}, {"SB5", true}, {"Pdd1", false}}},
      {UM_LOGINOK,
       {{"Pdd1", true},
        {"TTS1", true},
        {"Turn1", true},
        {"Examen1", true},
        {"SB14", true},
        {"Registr1", false},
        {"NewPol1", true}}},
  };
  for (const Step& step : steps) {
    window->receiveNotice(step.notice);
    const auto s = state();
    for (const auto& [name, enabled] : step.expected)
      EXPECT_EQ(s.at(name), enabled) << name << " after " << step.notice;
  }
  EXPECT_EQ(tree.platform().boxTexts(),
            (QStringList{"Ошибка при регистрации.\nПопробуйте повторить попытку\n",
                         " Вход в систему неудачен. Повторите.\n",
                         " Программа Ралв готова к работе с Вами.\n"}));
  EXPECT_EQ(tree.platform().boxes.back().caption, "Hello.");
}

TEST_F(HubTest, LogInWhoseNumberFileVanishedFails) {
  window->Ver1->setEnabled(false);
  tree.remove("Base/nomer.000");
  window->receiveNotice(UM_LOGINOK);
  const QStringList boxes = tree.platform().boxTexts();
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes[0].startsWith("Ошибка 0 обнаружена при открытии файла "));
  EXPECT_EQ(boxes[1], " Вход в систему неудачен. Повторите.\n");
  EXPECT_TRUE(window->Ver1->isEnabled());
  EXPECT_EQ(enabledContent(), std::vector<std::string>{});
}

TEST_F(HubTest, DocumentCommandsShareOneReader) {
  logIn();
  window->Pdd1Click();
  ASSERT_TRUE(window->DocOpen());
  TFormPdd* reader = window->DocWindow;
  EXPECT_FALSE(window->Pdd1->isEnabled());
  EXPECT_TRUE(window->TS1->isEnabled());
  window->TS1Click();
  EXPECT_EQ(window->DocWindow, reader);
  EXPECT_EQ(reader->FKind, dkSigns);
  EXPECT_FALSE(window->TS1->isEnabled());
  EXPECT_TRUE(window->Pdd1->isEnabled() && window->DR1->isEnabled() && window->ETS1->isEnabled() &&
              window->Doc1->isEnabled());
}

TEST_F(HubTest, ClosingTheReaderReenablesExactlyItsKind) {
  logIn();
  using Click = void (TRalver::*)();
  const std::pair<Click, QAction * TRalver::*> kinds[] = {
      {&TRalver::Pdd1Click, &TRalver::Pdd1}, {&TRalver::TS1Click, &TRalver::TS1},
      {&TRalver::DR1Click, &TRalver::DR1},   {&TRalver::ETS1Click, &TRalver::ETS1},
      {&TRalver::Doc1Click, &TRalver::Doc1},
  };
  for (const auto& [click, item] : kinds) {
    ((*window).*click)();
    EXPECT_FALSE(((*window).*item)->isEnabled());
    window->SpeedButton15Click();
    EXPECT_FALSE(window->DocOpen());
    EXPECT_TRUE(((*window).*item)->isEnabled());
  }
}

TEST_F(HubTest, OpeningADrillClosesTheReaderButLeavesItsKindUsable) {
  logIn();
  window->DR1Click();
  window->TTS1Click();
  EXPECT_TRUE(window->TrainingOpen());
  EXPECT_FALSE(window->DocOpen());
  EXPECT_FALSE(window->SplashOpen());
  EXPECT_EQ(enabledContent(), (std::vector<std::string>{"DR1", "SB8"}));
  // Laid out again once it has the font size, not with labels of 2 points.
  EXPECT_EQ(window->TrainingWindow->Label1->font().pointSize(), window->FontSize + 2);
  window->Timer1Timer();
  EXPECT_FALSE(window->SplashOpen());

  window->TrainingWindow->close();
  EXPECT_FALSE(window->TrainingOpen());
  EXPECT_TRUE(window->TTS1->isEnabled() && window->Examen1->isEnabled() &&
              window->Pdd1->isEnabled());
}

TEST_F(HubTest, ChangeOfUserClosesWindowsAndLeavesTheCompetitionButton) {
  logIn();
  window->Examen1->setEnabled(false);  // stays as it was
  window->TTS1Click();
  window->NewPol1Click();
  EXPECT_FALSE(window->TrainingOpen());
  const auto s = state();
  EXPECT_FALSE(s.at("Pdd1") || s.at("TTS1") || s.at("TMP1") || s.at("SB17"));
  EXPECT_TRUE(s.at("SB16"));
  EXPECT_TRUE(s.at("Turn1"));  // enabled by the closing training window
  EXPECT_TRUE(s.at("Examen1"));
  EXPECT_TRUE(s.at("Registr1") && s.at("Ver1"));
  EXPECT_FALSE(s.at("NewPol1") || s.at("SB14"));
  EXPECT_EQ(tree.platform().boxes.front().caption, "Разрешение получено");
}

TEST_F(HubTest, TimerKeepsOneSplashOnScreen) {
  window->Timer1Timer();
  ASSERT_TRUE(window->SplashOpen());
  TZastavka* splash = window->SplashWindow;
  window->Timer1Timer();
  EXPECT_EQ(window->SplashWindow, splash);
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);

  splash->close();  // through its frame
  EXPECT_FALSE(window->SplashOpen());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window->Timer1Timer();
  EXPECT_TRUE(window->SplashOpen());
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);

  logIn();
  window->Pdd1Click();
  EXPECT_FALSE(window->SplashOpen());
}

TEST_F(HubTest, AltVReachesTheLogInCommandOnly) {
  EXPECT_EQ(window->Ver1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_V));
  EXPECT_TRUE(window->WindowTileItem2->shortcut().isEmpty());
  EXPECT_TRUE(window->WindowTileItem2->text().endsWith("\tAlt+V"));
  EXPECT_EQ(window->TTS1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
  EXPECT_EQ(window->TMP1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_6));
  EXPECT_EQ(window->Doc1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_5));

  int logIns = 0;
  QObject::connect(window->Ver1, &QAction::triggered, [&] { ++logIns; });
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  window->Ver1->setEnabled(false);
  QTest::keyClick(window.get(), Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(logIns, 0);
  window->Ver1->setEnabled(true);
  QTest::keyClick(window.get(), Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(logIns, 1);
}

TEST_F(HubTest, StatusPanelsFollowTheWindowWidth) {
  window->resize(900, 600);
  window->FormResize();
  EXPECT_EQ(window->PanelWidth(0), 400);
  EXPECT_EQ(window->PanelWidth(1), 112);
  EXPECT_EQ(window->PanelWidth(2), 112);
  EXPECT_EQ(window->PanelWidth(3), 100);
  EXPECT_EQ(window->PanelWidth(4), 120);

  tree.platform().screen = QSize(600, 480);
  window->resize(580, 400);
  window->FormResize();
  EXPECT_EQ(window->PanelWidth(0), 570);
  EXPECT_EQ(window->PanelWidth(1), 112);
}

TEST_F(HubTest, StartSoundPlaysOnce) {
  window->show();
  window->resize(700, 500);
  window->FormResize();
  ASSERT_EQ(tree.platform().sounds.size(), 1u);
  EXPECT_TRUE(tree.platform().sounds[0].endsWith("start.wav"));
}

TEST_F(HubTest, LongHintGoesToPanelZero) {
  QStatusTipEvent tip(window->Button(3)->longHint());
  QApplication::sendEvent(window->Button(3), &tip);
  EXPECT_EQ(window->PanelText(0), "Изучение ПДД");
  EXPECT_EQ(window->Button(3)->shortHint(), "ПДД");
}

}  // namespace
