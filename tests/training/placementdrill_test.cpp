// Placement and application-rule drills: the rule asked, the wrong answers
// drawn from the chosen group of the file, the twin markings, the position
// exchange, the subject picture, small groups.

#include "tests/support/drillstate.h"
#include "tests/training/drillfixture.h"

#include "platform/contentpaths.h"
#include "platform/rxgifanimator.h"
#include "reading/CppWebBrowser.h"
#include "training/listfile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace training_tests {
namespace {

// Groups 1 and 2 as in a real list, then a group of identification signs
// far from the lines a full list would give it.
const QStringList kPlacement = {
    "010101 Перед переездом со шлагбаумом",              // 0
    "010101 Вне населенного пункта за 150-300 м",        // 1
    "010201 Перед переездом без шлагбаума",              // 2
    "010301 Перед однопутной железной дорогой",          // 3
    "010501 Перед пересечением с трамвайной линией",     // 4
    "020101 В начале главной дороги",                    // 5
    "020101 Перед перекрестком на главной дороге",       // 6
    "020201 В конце главной дороги",                     // 7
    "090101 На задней части автопоезда",                 // 8
    "090201 На транспортном средстве с детьми",          // 9
    "090301 На тихоходном транспортном средстве",        // 10
    "090401 На транспортном средстве с опасным грузом",  // 11
};

class PlacementDrillTest : public DrillTest {
 protected:
  QString textAt(int slot) const { return pageBody(slot + 1).mid(5); }
  QString rightText() const {
    return training::ItemText(
        testing_support::WorkListOf(*bil).at(testing_support::PickOf(*bil, 0)));
  }
  QString wrongText(int j) const {
    return training::ItemText(
        testing_support::PlacementOf(*bil).AllLines().at(testing_support::PickOf(*bil, j)));
  }
  QString wrongCode(int j) const {
    return training::ItemCode(
        testing_support::PlacementOf(*bil).AllLines().at(testing_support::PickOf(*bil, j)));
  }
};

TEST_F(PlacementDrillTest, SetUpLoadsTheNumberPictures) {
  open(tmSignPlacement);
  EXPECT_EQ(bil->ComboBox1->count(), 10);
  EXPECT_EQ(bil->ComboBox1->currentText(),
            "Выберите группу знаков для изучения правил их установки");
  EXPECT_EQ(bil->Label1->text(), "Кликните мышкой по номеру правильного ответа!");
  EXPECT_EQ(PictureName(bil->RxGIFAnimator1), "ts1.gif");
  EXPECT_EQ(PictureName(bil->RxGIFAnimator2), "ts2.gif");
  EXPECT_EQ(PictureName(bil->RxGIFAnimator3), "ts3.gif");
  EXPECT_EQ(PictureName(bil->RxGIFAnimator4), "ts1.gif");
  EXPECT_FALSE(bil->RxGIFAnimator4->isHidden());

  open(tmMarkingRules);
  EXPECT_EQ(bil->ComboBox1->count(), 3);
  EXPECT_EQ(bil->ComboBox1->currentText(),
            "Выберите  вид разметки для изучения правил ее нанесения");
  EXPECT_EQ(PictureName(bil->RxGIFAnimator3), "ts3.gif");
}

// Every clock second class: the right rule stands at FSecond mod 3 and the
// wrong ones fill the other positions by the exchange.
TEST_F(PlacementDrillTest, WholeTurnForEveryRightPosition) {
  writeList("trafficsingsplace.html", kPlacement);
  for (int second : {0, 1, 2}) {
    SCOPED_TRACE(second);
    setSecond(second);
    open(tmSignPlacement);
    choose(0);
    ASSERT_EQ(testing_support::WorkListOf(*bil), kPlacement.mid(0, 5));
    EXPECT_EQ(bil->Label5->text(),
              "На данный момент вариантов установки знаков в выбранной группе: 5");
    EXPECT_LE(testing_support::PickOf(*bil, 0), 1);  // the first quarter of five lines
    EXPECT_EQ(bil->Drill().RightPosition(), second);
    const QString rightCode =
        training::ItemCode(testing_support::WorkListOf(*bil).at(testing_support::PickOf(*bil, 0)));
    EXPECT_EQ(PictureName(bil->RxGIFAnimator4), "ts" + rightCode + ".gif");
    for (int j = 1; j <= 2; ++j) {
      ASSERT_GE(testing_support::PickOf(*bil, j), 0);
      ASSERT_LE(testing_support::PickOf(*bil, j), 4);  // only lines of group 1
      EXPECT_NE(wrongCode(j), rightCode);
    }
    EXPECT_NE(wrongCode(1), wrongCode(2));
    QStringList expected = {rightText(), wrongText(1), wrongText(2)};
    expected.swapItemsAt(0, second);
    for (int slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(pageBody(slot + 1), QStringLiteral("№ %1  ").arg(slot + 1) + expected[slot]);
    }
    EXPECT_TRUE(bil->Drill().AwaitsAnswer());
  }
}

TEST_F(PlacementDrillTest, RightAndWrongAnswersAndRemoval) {
  writeList("trafficsingsplace.html", kPlacement);
  setSecond(4);  // right answer at position 1
  open(tmSignPlacement);
  choose(0);
  bil->RxGIFAnimator3Click();
  EXPECT_EQ(bil->Label1->text(), "Ответ 3. Ответ не верен. Правильный ответ - 2.");
  EXPECT_FALSE(bil->Button1->isHidden());
  EXPECT_TRUE(bil->Button2->isHidden());
  bil->RxGIFAnimator2Click();
  EXPECT_EQ(bil->Label1->text(), "Ответ 3. Ответ не верен. Правильный ответ - 2.");

  bil->Button1Click();
  EXPECT_EQ(bil->Label1->text(), "Кликните мышкой по номеру правильного ответа!");
  bil->RxGIFAnimator2Click();
  EXPECT_EQ(bil->Label1->text(),
            "Ответ: 2. Вы успешно ответили на вопрос. Вы можете удалить данный знак из списка!");
  EXPECT_FALSE(bil->Button2->isHidden());
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());

  // Remove rules until two are left.
  for (int left = 4; left >= 3; --left) {
    const QString asked = testing_support::WorkListOf(*bil).at(testing_support::PickOf(*bil, 0));
    bil->Button2Click();
    EXPECT_EQ(testing_support::WorkListOf(*bil).size(), left);
    EXPECT_FALSE(testing_support::WorkListOf(*bil).contains(asked));
    EXPECT_EQ(testing_support::PickOf(*bil, 0), 0);  // three or four lines: always the first
    bil->RxGIFAnimator2Click();
  }
  bil->Button2Click();
  EXPECT_EQ(bil->Label5->text(),
            "Изучение установки данной группы знаков закончено. Смените группу знаков.");
  EXPECT_TRUE(bil->RxGIFAnimator4->IsEmpty());
  EXPECT_TRUE(bil->RxGIFAnimator1->isHidden());
  // The subject picture of the finished group answers nothing.
  const QString label = bil->Label1->text();
  bil->RxGIFAnimator1Click();
  EXPECT_EQ(bil->Label1->text(), label);
  EXPECT_TRUE(bil->Button1->isHidden());
}

TEST_F(PlacementDrillTest, SubjectPictureClickAnswersForPositionZero) {
  writeList("trafficsingsplace.html", kPlacement);
  setSecond(3);  // right answer at position 0
  open(tmSignPlacement);
  choose(0);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1),
                      bil->RxGIFAnimator4->mapToGlobal(QPointF(1, 1)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(bil->RxGIFAnimator4, &release);
  EXPECT_EQ(bil->Label1->text(),
            "Ответ: 1. Вы успешно ответили на вопрос. Вы можете удалить данный знак из списка!");
}

// The wrong answers of a group come from that group's own lines wherever
// they stand in the file, never from outside it.
TEST_F(PlacementDrillTest, WrongAnswersComeFromTheGroupsOwnLines) {
  writeList("trafficsingsplace.html", kPlacement);
  for (int second = 0; second < 12; ++second) {
    setSecond(second);
    open(tmSignPlacement);
    choose(8);  // identification signs: lines 8 to 11
    ASSERT_EQ(testing_support::WorkListOf(*bil).size(), 4);
    for (int j = 1; j <= 2; ++j) {
      EXPECT_GE(testing_support::PickOf(*bil, j), 8);
      EXPECT_LE(testing_support::PickOf(*bil, j), 11);
    }
  }
  open(tmSignPlacement);
  choose(9);  // every group: every line of the file may be offered
  EXPECT_EQ(testing_support::WorkListOf(*bil), kPlacement);
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
}

TEST_F(PlacementDrillTest, TwinMarkingIsNeverTheFirstWrongAnswer) {
  // Rules of 010100 fill the first quarter; the only other marking with a
  // distinct code besides the twin is 010300.
  writeList("markingplace.html", {
                                     "010100 Разделяет встречные потоки",
                                     "010100 Обозначает границы стоянок",
                                     "010100 Обозначает опасные места",
                                     "010201 Обозначает край проезжей части",
                                     "010300 Разделяет четыре полосы",
                                     "020100 Вертикальная разметка",
                                 });
  for (int second = 0; second < 6; ++second) {
    setSecond(second);
    open(tmMarkingRules);
    choose(0);
    ASSERT_EQ(
        training::ItemCode(testing_support::WorkListOf(*bil).at(testing_support::PickOf(*bil, 0))),
        "010100");
    EXPECT_EQ(wrongCode(1), "010300");
    EXPECT_EQ(wrongCode(2), "010201");  // the rule is not applied to the second
    EXPECT_EQ(PictureName(bil->RxGIFAnimator4), "mark010100.gif");
  }
}

TEST_F(PlacementDrillTest, MarkingTextsAndEndOfGroup) {
  writeList("markingplace.html", {"010100 a1", "010300 b1", "010400 c1", "020100 v1"});
  setSecond(0);
  open(tmMarkingRules);
  choose(0);
  EXPECT_EQ(bil->Label5->text(), "На данный момент вариантов разметки в выбранной группе: 3");
  bil->RxGIFAnimator1Click();
  EXPECT_EQ(
      bil->Label1->text(),
      "Ответ: 1. Вы успешно ответили на вопрос. Вы можете удалить данный вид разметки из списка!");
  bil->Button2Click();
  EXPECT_EQ(bil->Label5->text(),
            "Изучение нанесения данной группы разметки закончено. Смените группу.");
}

// A group without enough distinct rules offers fewer texts and ends its
// draws at once: one sign with three rules has no wrong answer at all, one
// with a single other sign offers two.
TEST_F(PlacementDrillTest, SmallGroupsOfferFewerTexts) {
  writeList("trafficsingsplace.html",
            {"010101 r1", "010101 r2", "010101 r3", "020101 p1", "020101 p2", "020201 p3"});
  setSecond(2);
  open(tmSignPlacement);
  choose(0);
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
  EXPECT_EQ(bil->Drill().RightPosition(), 0);
  EXPECT_FALSE(bil->CppWebBrowser1->isHidden());
  EXPECT_TRUE(bil->CppWebBrowser2->isHidden());
  EXPECT_TRUE(bil->RxGIFAnimator2->isHidden());
  EXPECT_TRUE(bil->RxGIFAnimator3->isHidden());
  bil->RxGIFAnimator3Click();  // no answer stands there
  EXPECT_TRUE(bil->Drill().AwaitsAnswer());
  bil->RxGIFAnimator1Click();
  EXPECT_TRUE(bil->Label1->text().startsWith("Ответ: 1."));

  setSecond(1);
  open(tmSignPlacement);
  choose(1);
  EXPECT_EQ(bil->Drill().RightPosition(), 1);
  EXPECT_FALSE(bil->CppWebBrowser2->isHidden());
  EXPECT_TRUE(bil->CppWebBrowser3->isHidden());
  EXPECT_EQ(wrongCode(1), "020201");
  EXPECT_EQ(testing_support::PickOf(*bil, 2), -1);

  // The next turn with a full group shows all three again.
  writeList("trafficsingsplace.html", kPlacement);
  choose(0);
  EXPECT_FALSE(bil->CppWebBrowser3->isHidden());
  EXPECT_FALSE(bil->RxGIFAnimator3->isHidden());
}

TEST_F(PlacementDrillTest, MissingSubjectPictureEndsTheTurnSetUp) {
  writeList("trafficsingsplace.html", kPlacement);
  tree.remove("FILE/TrafficSigns/images/ts010101.gif");
  open(tmSignPlacement);
  choose(0);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts()[0].contains("ts010101.gif")) << boxTexts()[0].toStdString();
  EXPECT_FALSE(bil->Drill().AwaitsAnswer());
  EXPECT_FALSE(bil->Button1->isHidden());
}

}  // namespace
}  // namespace training_tests
