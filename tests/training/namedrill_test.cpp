// Name drills of signs and markings: group selection, whole turns, right and
// wrong clicks, removal down to the end of the group, bad lists.

#include "tests/support/drillstate.h"
#include "tests/training/drillfixture.h"

#include "platform/contentpaths.h"
#include "platform/rxgifanimator.h"
#include "reading/CppWebBrowser.h"
#include "training/listfile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <set>

namespace training_tests {
namespace {

const QStringList kSigns = {
    "010101 1.1 Железнодорожный переезд со шлагбаумом",
    "010201 1.2 Железнодорожный переезд без шлагбаума",
    "010301 1.3.1 Однопутная железная дорога",
    "020101 2.1 Главная дорога",
    "020201 2.2 Конец главной дороги",
    "030101 3.1 Въезд запрещен",
    "030201 3.2 Движение запрещено",
    "030301 3.3 Движение механических транспортных средств запрещено",
    "100101 Опознавательный знак «Автопоезд»",
};

const QStringList kMarkings = {
    "010100 1.1 Сплошная линия",
    "010201 1.2 Линия края проезжей части",
    "010300 1.3 Двойная сплошная линия",
    "020100 2.1 Вертикальная разметка элементов дорожных сооружений",
    "030100 3.1 Разметка третьей группы",
};

class NameDrillTest : public DrillTest {
 protected:
  // The picture position that shows item number `number` (0..2).
  int positionOf(int number) const {
    for (int p = 0; p < 3; ++p)
      if (testing_support::NamesOf(*bil).Place(p) == number) return p;
    return -1;
  }
  void click(int position) {
    switch (position) {
      case 0:
        bil->RxGIFAnimator1Click();
        break;
      case 1:
        bil->RxGIFAnimator2Click();
        break;
      default:
        bil->RxGIFAnimator3Click();
        break;
    }
  }
  TRxGIFAnimator* picture(int position) const {
    TRxGIFAnimator* pictures[3] = {bil->RxGIFAnimator1, bil->RxGIFAnimator2, bil->RxGIFAnimator3};
    return pictures[position];
  }
  QString code(int pick) const {
    return training::ItemCode(
        testing_support::WorkListOf(*bil).at(testing_support::PickOf(*bil, pick)));
  }
};

TEST_F(NameDrillTest, SetUpOffersTheSignGroupsAndWaits) {
  open(tmSignNames);
  EXPECT_EQ(bil->windowTitle(), "Экзаменационные билеты");
  ASSERT_EQ(bil->ComboBox1->count(), 10);
  EXPECT_EQ(bil->ComboBox1->itemText(0), "1. Предупреждающие знаки");
  EXPECT_EQ(bil->ComboBox1->itemText(9), "Проверка знаний по всем знакам");
  EXPECT_EQ(bil->ComboBox1->currentText(), "Выберите группу знаков для изучения названий знаков");
  EXPECT_EQ(bil->Label1->text(),
            "Последовательно кликните мышкой по знакам в соответствии с их номером!");
  EXPECT_TRUE(bil->Label1->isHidden());
  EXPECT_TRUE(bil->RxGIFAnimator1->isHidden());
  EXPECT_TRUE(bil->CppWebBrowser1->isHidden());
  EXPECT_TRUE(bil->Button1->isHidden());
  EXPECT_TRUE(bil->Button2->isHidden());
  EXPECT_EQ(bil->Button3->text(), "Закончить изучение");
  EXPECT_TRUE(bil->RxGIFAnimator4->isHidden());
}

// One whole turn for each clock second class: the pictures are the numbered
// order shifted by the second, the pages carry the numbered names.
TEST_F(NameDrillTest, WholeSignTurnAnsweredRight) {
  writeList("trafficslist.html", kSigns);
  for (int second : {0, 1, 2, 30, 58}) {
    SCOPED_TRACE(second);
    setSecond(second);
    open(tmSignNames);
    choose(0);
    EXPECT_EQ(testing_support::ListOf(*bil).Group(), 0);
    ASSERT_EQ(testing_support::WorkListOf(*bil), kSigns.mid(0, 3));
    EXPECT_FALSE(bil->Label1->isHidden());
    EXPECT_EQ(bil->Label5->text(), "На данный момент знаков в выбранной группе: 3");
    EXPECT_TRUE(bil->Drill().AwaitsAnswer());
    EXPECT_EQ(testing_support::NamesOf(*bil).NamedSoFar(), 0);
    EXPECT_EQ(std::set<int>({testing_support::PickOf(*bil, 0), testing_support::PickOf(*bil, 1),
                             testing_support::PickOf(*bil, 2)}),
              (std::set<int>{0, 1, 2}));
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(testing_support::NamesOf(*bil).Place(p), (second % 3 + p) % 3);
      EXPECT_EQ(PictureName(picture(p)),
                "ts" + code(testing_support::NamesOf(*bil).Place(p)) + ".gif");
      EXPECT_FALSE(picture(p)->isHidden());
      EXPECT_EQ(pageBody(p + 1), QStringLiteral("№ %1  ").arg(p + 1) +
                                     training::ItemText(testing_support::WorkListOf(*bil).at(
                                         testing_support::PickOf(*bil, p))));
    }
    EXPECT_EQ(bil->CppWebBrowser2->CurrentPath(), platform::ContentPath("\\FILE\\t2.html"));
    EXPECT_TRUE(bil->CppWebBrowser2->toPlainText().contains("№ 2"));

    click(positionOf(0));
    EXPECT_EQ(bil->Label1->text(), "Знак 1. Ответ верен. Кликните мышкой знак № 2.");
    click(positionOf(1));
    EXPECT_EQ(bil->Label1->text(), "Знак 2. Ответ верен. Кликните мышкой знак № 3.");
    EXPECT_TRUE(bil->Button1->isHidden());
    click(positionOf(2));
    EXPECT_EQ(bil->Label1->text(),
              "Вы успешно ответили на три вопроса. Вы можете удалить первый угаданный номер!");
    EXPECT_EQ(bil->Drill().State(), training::TurnState::Closed);
    EXPECT_FALSE(bil->Drill().AwaitsAnswer());
    EXPECT_FALSE(bil->Button1->isHidden());
    EXPECT_FALSE(bil->Button2->isHidden());
    for (int p = 0; p < 3; ++p) EXPECT_EQ(PictureName(picture(p)), "ts" + code(p) + ".gif");

    // A closed turn ignores clicks.
    click(0);
    EXPECT_EQ(bil->Label1->text(),
              "Вы успешно ответили на три вопроса. Вы можете удалить первый угаданный номер!");
  }
}

TEST_F(NameDrillTest, WrongClicksCloseTheTurnWithoutRemoval) {
  writeList("trafficslist.html", kSigns);
  setSecond(1);
  open(tmSignNames);
  choose(0);
  click(positionOf(1));
  EXPECT_EQ(bil->Label1->text(), "Знак 1. Ответ не верен.");
  EXPECT_EQ(bil->Drill().State(), training::TurnState::Closed);
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());
  EXPECT_FALSE(bil->Button1->isHidden());
  EXPECT_TRUE(bil->Button2->isHidden());
  for (int p = 0; p < 3; ++p) EXPECT_EQ(PictureName(picture(p)), "ts" + code(p) + ".gif");

  // "Новый выбор", here by Enter, keeps the list; clicking No. 1 twice is
  // wrong and names sign 2. Enter on the finishing button does nothing.
  const auto pressEnter = [](QWidget* button) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
  };
  pressEnter(bil->Button3);
  EXPECT_FALSE(bil->Button1->isHidden());
  pressEnter(bil->Button1);
  EXPECT_EQ(testing_support::WorkListOf(*bil).size(), 3);
  EXPECT_TRUE(bil->Button1->isHidden());
  EXPECT_EQ(bil->Label1->text(),
            "Последовательно кликните мышкой по знакам в соответствии с их номером!");
  const int first = positionOf(0);
  click(first);
  click(first);
  EXPECT_EQ(bil->Label1->text(), "Знак 2. Ответ не верен.");
}

TEST_F(NameDrillTest, RemovalRunsDownToTheEndOfTheGroup) {
  writeList("trafficslist.html", kSigns);
  open(tmSignNames);
  choose(2);  // three prohibiting signs
  ASSERT_EQ(testing_support::WorkListOf(*bil).size(), 3);
  for (int number = 0; number < 3; ++number) click(positionOf(number));
  const QString removed = testing_support::WorkListOf(*bil).at(testing_support::PickOf(*bil, 0));
  bil->Button2Click();
  EXPECT_FALSE(testing_support::WorkListOf(*bil).contains(removed));
  EXPECT_EQ(bil->Label5->text(), "Изучение данной группы знаков закончено. Смените группу знаков.");
  EXPECT_TRUE(bil->RxGIFAnimator1->isHidden());
  EXPECT_TRUE(bil->CppWebBrowser3->isHidden());

  // Choosing the group again brings the removed item back.
  choose(2);
  EXPECT_EQ(testing_support::WorkListOf(*bil).size(), 3);
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
}

TEST_F(NameDrillTest, GroupOfTwoEndsAtOnce) {
  writeList("trafficslist.html", kSigns);
  open(tmSignNames);
  choose(1);
  EXPECT_EQ(testing_support::WorkListOf(*bil), kSigns.mid(3, 2));
  EXPECT_EQ(bil->Label5->text(), "Изучение данной группы знаков закончено. Смените группу знаков.");
  EXPECT_TRUE(bil->RxGIFAnimator1->isHidden());
  EXPECT_TRUE(bil->RxGIFAnimator1->IsEmpty());
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());
}

TEST_F(NameDrillTest, GroupSelectionByTypedTextAndAllGroups) {
  writeList("trafficslist.html", kSigns);
  open(tmSignNames);
  choose(9);
  EXPECT_EQ(testing_support::WorkListOf(*bil), kSigns);
  EXPECT_EQ(bil->Label5->text(), "На данный момент знаков в выбранной группе: 9");

  type("знаки");
  EXPECT_EQ(testing_support::ListOf(*bil).Group(), -1);
  EXPECT_TRUE(testing_support::WorkListOf(*bil).isEmpty());
  EXPECT_EQ(bil->Label1->text(), "");
  EXPECT_EQ(bil->Label5->text(), "");
  EXPECT_TRUE(bil->RxGIFAnimator2->isHidden());
  EXPECT_TRUE(bil->CppWebBrowser2->isHidden());
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());
  // The typed text is no group: the old turn takes no clicks.
  bil->RxGIFAnimator1Click();
  EXPECT_TRUE(bil->Button1->isHidden());

  // A group chosen after the blank, or after a wrong answer, asks afresh.
  const QString instruction =
      "Последовательно кликните мышкой по знакам в соответствии с их номером!";
  choose(0);
  EXPECT_EQ(bil->Label1->text(), instruction);
  for (int p = 0; p < 3; ++p)
    if (testing_support::NamesOf(*bil).Place(p) != 0) {
      click(p);
      break;
    }
  ASSERT_EQ(bil->Label1->text(), "Знак 1. Ответ не верен.");
  choose(2);
  EXPECT_EQ(bil->Label1->text(), instruction);
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
}

TEST_F(NameDrillTest, WholeMarkingTurn) {
  writeList("markingslist.html", kMarkings);
  setSecond(2);
  open(tmMarkingNames);
  ASSERT_EQ(bil->ComboBox1->count(), 3);
  EXPECT_EQ(bil->ComboBox1->currentText(), "Выберите вид разметки для ее изучения");
  EXPECT_EQ(bil->Label1->text(),
            "Последовательно кликните мышкой по рисунку разметки в соответствии с их номером!");
  choose(2);  // all kinds
  EXPECT_EQ(testing_support::WorkListOf(*bil), kMarkings);
  EXPECT_EQ(bil->Label5->text(), "На данный момент в выбранной группе число знаков разметки: 5");
  for (int p = 0; p < 3; ++p)
    EXPECT_EQ(PictureName(picture(p)),
              "mark" + code(testing_support::NamesOf(*bil).Place(p)) + ".gif");
  click(positionOf(0));
  EXPECT_EQ(bil->Label1->text(), "Номер разметки 1. Ответ верен. Кликните мышкой разметку № 2.");
  click(positionOf(0));
  EXPECT_EQ(bil->Label1->text(), "Разметка номер 2 Ответ не верен.");
  bil->Button1Click();
  EXPECT_EQ(bil->Label1->text(),
            "Последовательно кликните мышкой по рисункам разметки в соответствии с их номером!");

  choose(1);  // one vertical marking
  EXPECT_EQ(bil->Label5->text(), "Изучение данного вида разметки закончено. Смените вид разметки.");
}

TEST_F(NameDrillTest, ItemsSharingOneNameStillMakeATurn) {
  writeList("trafficslist.html", {"010101 Знак", "010102 Знак", "010103 Знак"});
  open(tmSignNames);
  choose(0);
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
  for (int p = 0; p < 3; ++p) EXPECT_EQ(pageBody(p + 1), QStringLiteral("№ %1  Знак").arg(p + 1));
}

TEST_F(NameDrillTest, LineWithoutGroupNumberGivesTheBoxAndNoTurn) {
  writeList("trafficslist.html", {kSigns[0], kSigns[1], "xx0101 без номера", kSigns[2]});
  open(tmSignNames);
  choose(0);
  EXPECT_EQ(boxTexts(),
            QStringList{"Ошибка в файле " + platform::ContentPath("\\lists\\trafficslist.html")});
  EXPECT_EQ(tree.platform().boxes.back().caption, "Ошибка");
  EXPECT_EQ(testing_support::WorkListOf(*bil), kSigns.mid(0, 2));
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());
  EXPECT_TRUE(bil->RxGIFAnimator1->isHidden());
}

TEST_F(NameDrillTest, CodeThatLeavesThePictureFolderIsRefused) {
  writeList("trafficslist.html", {kSigns[0], "01/../../x Чужой файл", kSigns[1], kSigns[2]});
  open(tmSignNames);
  choose(0);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(
      boxTexts()[0].startsWith(platform::ContentPath("\\lists\\trafficslist.html") + ":2: "))
      << boxTexts()[0].toStdString();
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());
  EXPECT_TRUE(bil->RxGIFAnimator1->IsEmpty());
}

TEST_F(NameDrillTest, MissingListOrPictureIsReportedAndTheWindowStays) {
  open(tmSignNames);
  choose(0);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("trafficslist.html"));

  writeList("trafficslist.html", kSigns);
  tree.remove("FILE/TrafficSigns/images/ts010201.gif");
  tree.platform().clearBoxes();
  choose(0);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("ts010201.gif"));
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());
  EXPECT_EQ(bil->Drill().State(), training::TurnState::Closed);
  EXPECT_FALSE(bil->Button1->isHidden());
  EXPECT_TRUE(bil->isVisible());
}

TEST_F(NameDrillTest, PictureClickReachesTheAnswer) {
  writeList("trafficslist.html", kSigns);
  open(tmSignNames);
  choose(0);
  TRxGIFAnimator* first = picture(positionOf(0));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), first->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), first->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(first, &press);
  QCoreApplication::sendEvent(first, &release);
  EXPECT_EQ(testing_support::NamesOf(*bil).NamedSoFar(), 1);
}

}  // namespace
}  // namespace training_tests
