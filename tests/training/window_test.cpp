// The training window itself: creation, set-up of the modes, the layout of
// the drill page, the timer with the digit keys, closing.

#include "tests/support/drillstate.h"
#include "tests/training/drillfixture.h"

#include "platform/colors.h"
#include "platform/errorhandler.h"
#include "platform/keylatch.h"
#include "platform/rxgifanimator.h"
#include "reading/CppWebBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <climits>

namespace training_tests {
namespace {

const QStringList kSigns = {"010101 1.1 Переезд со шлагбаумом", "010201 1.2 Переезд без шлагбаума",
                            "010301 1.3.1 Однопутная железная дорога"};
const QStringList kRules = {"010101 Перед переездом", "010101 За 150-300 м", "010201 Без шлагбаума",
                            "010301 Однопутная", "020101 Главная"};

int Bottom(const QWidget* w) { return w->y() + w->height(); }

class WindowTest : public DrillTest {
 protected:
  // A bank of one number question for each bank drill and the exam.
  void writeNumberBanks() {
    tree.writeLines("lists/tsmarkexamen.html", {"Знак: 1) а 2) б 3) в", "MARK2501 3", "0", "0"});
    tree.writeLines("lists/med.html",
                    {"Вопрос первой помощи: 1) да 2) нет 3) не знаю", "MARK2501 2", "0", "0"});
    tree.writeLines("lists/repair.html", {"Неисправность: 1) а 2) б 3) в", "MARK2501 1", "0", "0"});
    for (int n = 1; n <= 3; ++n)
      writeGif(QStringLiteral("FILE/Marking/images/mark25010%1.gif").arg(n), {30, 30});
  }
  void answer(bool right) {
    const int position = (bil->Drill().RightPosition() + (right ? 0 : 1)) % 3;
    if (position == 0) bil->RxGIFAnimator1Click();
    if (position == 1) bil->RxGIFAnimator2Click();
    if (position == 2) bil->RxGIFAnimator3Click();
  }
  // Right and wrong answers, each turn followed by "Новый выбор".
  void score(int right, int wrong) {
    for (int i = 0; i < right + wrong; ++i) {
      answer(i < right);
      bil->Button1Click();
    }
  }
};

TEST_F(WindowTest, CreationReadsTheUserAndTheColour) {
  open(tmSignNames);
  EXPECT_EQ(bil->CurrentUserName, "Петров Пётр");
  EXPECT_EQ(ralver->PanelText(4), "Петров Пётр");
  EXPECT_EQ(bil->Panel1->palette().color(QPalette::Window),
            platform::ColorFromNumber(
                static_cast<platform::ColorNumber>(ralver->ReadSetting("textcolor"))));
  EXPECT_EQ(bil->Panel2->palette().color(QPalette::Window),
            bil->Panel1->palette().color(QPalette::Window));
  EXPECT_EQ(bil->Notebook1->currentWidget(), bil->Page1);
  EXPECT_EQ(bil->Timer1->interval(), 1000);
  EXPECT_TRUE(bil->Timer1->isActive());
  EXPECT_EQ(bil->Button4->text(), "Выйти");
  // The program's icon in the title bar, not the toolkit's.
  EXPECT_TRUE(bil->testAttribute(Qt::WA_SetWindowIcon));
  EXPECT_TRUE(tree.platform().boxes.empty());
}

TEST_F(WindowTest, NarrowScreenLeavesTheStatusBarAndBadNumberFileIsReported) {
  tree.writeUserFiles({"Администратор", "Сидоров"}, 1, 1);
  tree.platform().screen = QSize(600, 480);
  open(tmSignNames);
  EXPECT_EQ(bil->CurrentUserName, "Сидоров");
  EXPECT_EQ(ralver->PanelText(4), "");

  tree.writeLines("Base/spisok.000", {"Администратор", "Другой"});
  tree.remove("Base/nomer.000");
  open(tmSignNames);
  EXPECT_EQ(bil->CurrentUserName, "Сидоров");
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("nomer.000"));
  EXPECT_TRUE(bil->isVisible());
}

TEST_F(WindowTest, AFinishedWindowTakesNoAnswer) {
  // A competition stopped with its turn still open.
  writeNumberBanks();
  open(tmCompetition);
  ASSERT_TRUE(bil->Drill().AwaitsAnswer());
  platform::RunGuarded([&] { bil->Button3Click(); });
  ASSERT_EQ(bil->Mode(), tmFinished);
  answer(false);
  EXPECT_EQ(bil->Drill().Counts().failures, 0);
  EXPECT_TRUE(bil->Button1->isHidden());
}

TEST_F(WindowTest, RandomBelowAndTheClockSecond) {
  setSecond(37);
  open(tmSignNames);
  EXPECT_EQ(bil->RandomBelow(0), 0);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) {
    const int v = bil->RandomBelow(7);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 7);
    first.push_back(v);
  }
  EXPECT_GE(bil->RandomBelow(INT_MAX), 0);
  bil->TakeClockSecond();
  EXPECT_EQ(bil->FSecond, 37);

  // The same clock gives the same sequence in the next window.
  open(tmSignNames);
  std::vector<int> again;
  for (int i = 0; i < 50; ++i) again.push_back(bil->RandomBelow(7));
  EXPECT_EQ(first, again);
}

TEST_F(WindowTest, ShowChoicesLeavesTheSubjectPicture) {
  open(tmSignPlacement);
  bil->Panel1Resize();
  bil->ShowChoices(true);
  EXPECT_FALSE(bil->RxGIFAnimator3->isHidden());
  EXPECT_FALSE(bil->CppWebBrowser3->isHidden());
  bil->ShowChoices(false);
  EXPECT_TRUE(bil->RxGIFAnimator1->isHidden());
  EXPECT_TRUE(bil->CppWebBrowser2->isHidden());
  EXPECT_FALSE(bil->RxGIFAnimator4->isHidden());
}

// The rules common to every mode: chooser, labels, columns, buttons.
void ExpectCommonLayout(const TBil& b, bool bankModes) {
  const int W = b.Panel1->width();
  const int H = b.Panel1->height();
  EXPECT_EQ(b.ComboBox1->geometry(), QRect(5, 5, W - 10, b.ComboBox1->height()));
  EXPECT_EQ(b.Label1->y(), Bottom(b.ComboBox1) + 5);
  EXPECT_EQ(b.Label1->x(), W / 2 - b.Label1->width() / 2);
  EXPECT_EQ(b.Label5->y(), Bottom(b.Label1) + 5);
  EXPECT_EQ(b.Label5->x(), W / 2 - b.Label5->width() / 2);
  EXPECT_EQ(b.Label1->font().pointSize(), b.FFontSize + 2);
  EXPECT_EQ(b.Label5->font().pointSize(), b.FFontSize + 1);
  const int M =
      std::max({b.RxGIFAnimator1->width(), b.RxGIFAnimator2->width(), b.RxGIFAnimator3->width()});
  const int X = W - M - 20;
  for (const TRxGIFAnimator* p : {b.RxGIFAnimator1, b.RxGIFAnimator2, b.RxGIFAnimator3})
    EXPECT_EQ(p->x(), X + (W - X - 20 - p->width()) / 2);
  for (const TCppWebBrowser* v : {b.CppWebBrowser1, b.CppWebBrowser2, b.CppWebBrowser3}) {
    EXPECT_EQ(v->x(), 10);
    EXPECT_EQ(v->width(), X - 20);
  }
  const TCppWebBrowser* lastPage = bankModes ? b.CppWebBrowser1 : b.CppWebBrowser3;
  const int top = 10 + std::max(Bottom(b.RxGIFAnimator3), Bottom(lastPage));
  EXPECT_EQ(b.Button1->y(), top);
  EXPECT_EQ(b.Button2->y(), top);
  EXPECT_EQ(b.Button1->width(), W / 2 - 4);
  EXPECT_EQ(b.Button3->geometry(), QRect(1, H - 30, W - 2, b.Button3->height()));
  if (b.Button2->isHidden()) {
    EXPECT_EQ(b.Button1->x(), W / 2 - b.Button1->width() / 2);
  } else {
    EXPECT_EQ(b.Button1->x(), 1);
    EXPECT_EQ(b.Button2->x(), W / 2 + 1);
  }
}

TEST_F(WindowTest, NameDrillLayoutWithSmallPictures) {
  writeList("trafficslist.html", kSigns, {40, 30});
  ralver->FontSize = 10;
  open(tmSignNames);
  choose(0);
  const int H = bil->Panel1->height();
  ASSERT_GT(H, 300);
  EXPECT_TRUE(bil->RxGIFAnimator4->isHidden());
  EXPECT_EQ(bil->RxGIFAnimator1->size(), QSize(40, 30));
  EXPECT_EQ(bil->RxGIFAnimator1->y(), Bottom(bil->Label5) + 5);
  EXPECT_EQ(bil->CppWebBrowser1->y(), bil->RxGIFAnimator1->y());
  const int T = (3 * H) / 5;
  for (const TCppWebBrowser* v : {bil->CppWebBrowser1, bil->CppWebBrowser2, bil->CppWebBrowser3})
    EXPECT_EQ(v->height(), T / 3);
  EXPECT_EQ(bil->CppWebBrowser2->y(), Bottom(bil->CppWebBrowser1) + 5);
  EXPECT_EQ(bil->RxGIFAnimator2->y(), bil->CppWebBrowser2->y());
  EXPECT_EQ(bil->CppWebBrowser3->y(), Bottom(bil->CppWebBrowser2) + 5);
  EXPECT_EQ(bil->RxGIFAnimator3->y(), bil->CppWebBrowser3->y());
  ExpectCommonLayout(*bil, false);
  EXPECT_EQ(bil->Button1->y(), 10 + Bottom(bil->CppWebBrowser3));

  // Three right clicks offer the removal: the buttons stand side by side.
  for (int number = 0; number < 3; ++number)
    for (int p = 0; p < 3; ++p)
      if (testing_support::NamesOf(*bil).Place(p) == number &&
          testing_support::NamesOf(*bil).NamedSoFar() == number) {
        if (p == 0) bil->RxGIFAnimator1Click();
        if (p == 1) bil->RxGIFAnimator2Click();
        if (p == 2) bil->RxGIFAnimator3Click();
        break;
      }
  ASSERT_FALSE(bil->Button2->isHidden());
  ExpectCommonLayout(*bil, false);
}

TEST_F(WindowTest, NameDrillLayoutWithTallPictures) {
  writeList("trafficslist.html", kSigns, {60, 300});
  open(tmSignNames);
  choose(0);
  EXPECT_GT(3 * 300, (3 * bil->Panel1->height()) / 5);
  EXPECT_EQ(bil->RxGIFAnimator2->y(), Bottom(bil->RxGIFAnimator1) + 5);
  EXPECT_EQ(bil->RxGIFAnimator3->y(), Bottom(bil->RxGIFAnimator2) + 5);
  for (int i = 0; i < 3; ++i) {
    const TCppWebBrowser* v = i == 0   ? bil->CppWebBrowser1
                              : i == 1 ? bil->CppWebBrowser2
                                       : bil->CppWebBrowser3;
    const TRxGIFAnimator* p = i == 0   ? bil->RxGIFAnimator1
                              : i == 1 ? bil->RxGIFAnimator2
                                       : bil->RxGIFAnimator3;
    EXPECT_EQ(v->y(), p->y());
    EXPECT_EQ(v->height(), 290);
  }
  ExpectCommonLayout(*bil, false);
  EXPECT_EQ(bil->Button1->y(), 10 + Bottom(bil->RxGIFAnimator3));
}

TEST_F(WindowTest, SubjectPictureLayoutAndTheBankModes) {
  writeList("trafficsingsplace.html", kRules);
  open(tmSignPlacement);
  choose(0);
  const int H = bil->Panel1->height();
  const int R = ((3 * H) / 6) / 3;
  EXPECT_FALSE(bil->RxGIFAnimator4->isHidden());
  EXPECT_EQ(bil->RxGIFAnimator4->x(), 408);
  EXPECT_EQ(bil->RxGIFAnimator4->y(), Bottom(bil->Label5) + 5);
  EXPECT_EQ(bil->CppWebBrowser1->y(), Bottom(bil->RxGIFAnimator4) + 5);
  EXPECT_EQ(bil->RxGIFAnimator1->y(), bil->CppWebBrowser1->y());
  EXPECT_EQ(bil->CppWebBrowser1->height(), R);
  EXPECT_EQ(bil->CppWebBrowser2->y(), Bottom(bil->CppWebBrowser1) + 5);
  EXPECT_EQ(bil->RxGIFAnimator2->y(), bil->CppWebBrowser2->y());
  EXPECT_EQ(bil->CppWebBrowser3->y(), Bottom(bil->CppWebBrowser2) + 5);
  EXPECT_EQ(bil->CppWebBrowser3->height(), R);
  EXPECT_TRUE(bil->Label3->isHidden());
  ExpectCommonLayout(*bil, false);

  // Modes 5 to 7: one text view, 31/11 of a row high; the others below the panel.
  writeNumberBanks();
  for (int mode : {tmCompetition, tmVehicleAdmission, tmExam}) {
    SCOPED_TRACE(mode);
    open(mode);
    ASSERT_TRUE(bil->Drill().AwaitsAnswer());
    if (mode == tmCompetition) score(4, 2);
    bil->Panel1Resize();
    EXPECT_EQ(bil->Panel1->height(), H);
    EXPECT_EQ(bil->CppWebBrowser1->height(), (R * 31) / 11);
    EXPECT_EQ(bil->CppWebBrowser2->y(), H);
    EXPECT_EQ(bil->CppWebBrowser3->y(), H);
    EXPECT_EQ(bil->RxGIFAnimator2->y(), bil->CppWebBrowser1->y() + R + 5);
    ExpectCommonLayout(*bil, true);
    EXPECT_GT(bil->Button1->y(), Bottom(bil->CppWebBrowser1));  // never over the page
    EXPECT_EQ(bil->Label3->isHidden(), mode != tmCompetition);
    EXPECT_EQ(bil->Label2->isHidden(), mode != tmCompetition);
    if (mode != tmCompetition) continue;
    EXPECT_EQ(bil->Label3->text(), "Успешных ответов: 4");
    EXPECT_EQ(bil->Label2->text(), "Неудачных ответов: 2");
    EXPECT_EQ(bil->Label2->pos(), QPoint(10, 10));
    EXPECT_EQ(bil->Label3->pos(), QPoint(bil->Panel1->width() - bil->Label3->width() - 10, 10));
  }

  // Once finished, the page is no longer laid out.
  open(tmVehicleAdmission);
  answer(true);
  bil->Button2Click();
  ASSERT_EQ(bil->Mode(), tmFinished);
  const QRect before = bil->CppWebBrowser1->geometry();
  bil->FFontSize = 20;
  bil->resize(bil->size() + QSize(50, 50));
  bil->Panel1Resize();
  EXPECT_EQ(bil->CppWebBrowser1->geometry(), before);
}

TEST_F(WindowTest, BankModesStartThroughTheirSetUp) {
  tree.writeLines("lists/med.html",
                  {"Вопрос первой помощи: 1) да 2) нет 3) не знаю", "MARK2501 2", "0", "0"});
  tree.writeLines("lists/repair.html", {"Неисправность: 1) а 2) б 3) в", "MARK2501 1", "0", "0"});
  for (int n = 1; n <= 3; ++n)
    writeGif(QStringLiteral("FILE/Marking/images/mark25010%1.gif").arg(n), {30, 30});
  open(tmFirstAid);
  EXPECT_EQ(bil->Button3->text(), "Закончить изучение");
  EXPECT_EQ(bil->Mode(), tmVehicleAdmission);

  // A bank that cannot be read is reported; the window stays open.
  tree.platform().clearBoxes();
  open(tmExam);
  EXPECT_TRUE(bil->isVisible());
  open(tmCompetition);
  EXPECT_TRUE(bil->isVisible());
  platform::RunGuarded([&] { bil->Button3Click(); });
  EXPECT_EQ(bil->Mode(), tmFinished);
  EXPECT_EQ(bil->Notebook1->currentWidget(), bil->Page2);
  EXPECT_TRUE(bil->isVisible());
}

class DigitKeyTest : public DrillTest {
 protected:
  void SetUp() override {
    DrillTest::SetUp();
    writeList("trafficsingsplace.html", kRules);
    setSecond(1);  // right answer at position 1
    open(tmSignPlacement);
    choose(0);
    ralver->NoKey1->setChecked(true);
  }
  void tap(platform::DigitKey key) {
    platform::DigitKeys().Press(key);
    platform::DigitKeys().Release(key);
  }
};

TEST_F(DigitKeyTest, KeyAnswersThroughTheTimer) {
  tap(platform::DigitKey::Pad2);
  bil->Timer1Timer();
  EXPECT_TRUE(bil->Label1->text().startsWith("Ответ: 2."));
  EXPECT_EQ(platform::DigitKeys().FirstPressed(), std::nullopt);
}

TEST_F(DigitKeyTest, FirstKeyInOrderIsTaken) {
  tap(platform::DigitKey::Main3);
  tap(platform::DigitKey::Main1);
  bil->Timer1Timer();
  EXPECT_EQ(bil->Label1->text(), "Ответ 1. Ответ не верен. Правильный ответ - 2.");
  EXPECT_EQ(platform::DigitKeys().FirstPressed(), std::nullopt);
}

TEST_F(DigitKeyTest, KeysAreLeftAloneWhenNotAnswering) {
  ralver->NoKey1->setChecked(false);
  tap(platform::DigitKey::Main2);
  bil->Timer1Timer();
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
  EXPECT_EQ(platform::DigitKeys().FirstPressed(), platform::DigitKey::Main2);

  ralver->NoKey1->setChecked(true);
  bil->Notebook1->setCurrentWidget(bil->Page2);
  bil->Timer1Timer();
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
  bil->Notebook1->setCurrentWidget(bil->Page1);

  // A held key is not taken; once released it answers.
  platform::DigitKeys().Reset();
  platform::DigitKeys().Press(platform::DigitKey::Main2);
  bil->Timer1Timer();
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
  platform::DigitKeys().Release(platform::DigitKey::Main2);
  bil->Timer1Timer();
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());
  EXPECT_TRUE(bil->Label1->text().startsWith("Ответ: 2."));

  // A closed turn takes no key; a new turn clears presses made before it.
  tap(platform::DigitKey::Main1);
  bil->Timer1Timer();
  EXPECT_TRUE(bil->Label1->text().startsWith("Ответ: 2."));
  bil->Button1Click();
  EXPECT_EQ(platform::DigitKeys().FirstPressed(), std::nullopt);
}

TEST_F(DigitKeyTest, PendingBoardShowsOnTheNextTick) {
  bil->FShowBoardPending = true;
  bil->Timer1Timer();
  EXPECT_FALSE(bil->FShowBoardPending);
  EXPECT_EQ(bil->Notebook1->currentWidget(), bil->Page2);
}

// The real path: the main window opens the drill and is told when it closes.
TEST_F(WindowTest, ClosingTellsTheMainWindow) {
  writeList("trafficslist.html", kSigns);
  ralver->TTS1Click();
  ASSERT_TRUE(ralver->TrainingOpen());
  QPointer<TBil> window = ralver->TrainingWindow;
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Mode(), tmSignNames);
  EXPECT_EQ(window->FFontSize, ralver->FontSize);
  EXPECT_FALSE(ralver->TTS1->isEnabled());
  EXPECT_FALSE(ralver->Examen1->isEnabled());

  window->Button3Click();
  EXPECT_FALSE(ralver->TrainingOpen());
  EXPECT_TRUE(ralver->TTS1->isEnabled());
  EXPECT_TRUE(ralver->Examen1->isEnabled());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);

  // Closing through the window's own close box does the same.
  ralver->TTS2Click();
  ASSERT_TRUE(ralver->TrainingOpen());
  ralver->TrainingWindow->close();
  EXPECT_FALSE(ralver->TrainingOpen());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace training_tests
