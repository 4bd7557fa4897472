// Zoom of the page text in the reader and the help: the keys and the wheel
// step it, it holds across pages, Ctrl+0 goes back, and the question pages
// of the training window are left to the font-size setting.

#include "reading/pagezoom.h"

#include "reading/CppWebBrowser.h"
#include "reading/HELP.h"
#include "reading/PDD.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "training/BILET.h"
#include "widgets/speedbutton.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::ContentTree;

// The height the page text takes at a fixed width, laid out to its end:
// it grows with the size of the text.
double TextHeight(TCppWebBrowser* view) {
  // A copy of the page is laid out at once; the view's own lays out bit by
  // bit.
  std::unique_ptr<QTextDocument> page(view->document()->clone());
  page->setTextWidth(600);
  return page->size().height();
}

int TextPixels(TCppWebBrowser* view) {
  return QFontInfo(view->document()->defaultFont()).pixelSize();
}

void CtrlKey(QWidget* view, Qt::Key key) { QTest::keyClick(view, key, Qt::ControlModifier); }

void Wheel(TCppWebBrowser* view, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
  const QPointF at(10, 10);
  QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view->viewport(), &wheel);
}

TEST(ZoomLevelTest, LevelsRunFromHalfToFourTimesAndHoldAtTheEnds) {
  EXPECT_EQ(reading::ZoomPercent(0), 100);
  EXPECT_LT(reading::ZoomPercent(-1), 100);
  EXPECT_GT(reading::ZoomPercent(1), 100);
  EXPECT_EQ(reading::ZoomPercent(-100), 50);
  EXPECT_EQ(reading::ZoomPercent(100), 400);
  for (int level = -4; level < 8; ++level)
    EXPECT_LT(reading::ZoomPercent(level), reading::ZoomPercent(level + 1)) << level;
}

class PageZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.copySampleTree();
    hub = std::make_unique<TRalver>();
    hub->show();
  }
  void TearDown() override {
    hub.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ContentTree tree;
  std::unique_ptr<TRalver> hub;
};

TEST_F(PageZoomTest, ReaderTextGrowsWithCtrlPlusAndKeepsItsSizeOnEveryPage) {
  hub->Pdd1Click();
  TFormPdd* reader = hub->DocWindow;
  TCppWebBrowser* view = reader->CppWebBrowser1;
  const double designedHeight = TextHeight(view);
  const int designedPixels = TextPixels(view);

  CtrlKey(view, Qt::Key_Plus);
  CtrlKey(view, Qt::Key_Plus);
  EXPECT_GT(TextPixels(view), designedPixels);
  EXPECT_GT(TextHeight(view), designedHeight * 1.1);
  const int zoomedPixels = TextPixels(view);

  // Leafing on and choosing a chapter keep the size.
  reader->SpeedButton5->click();
  EXPECT_EQ(reader->FPage, 2);
  EXPECT_EQ(TextPixels(view), zoomedPixels);
  emit reader->ComboBox1->activated(0);
  EXPECT_EQ(TextPixels(view), zoomedPixels);

  // The plus key without Shift, the minus key and Ctrl+0.
  CtrlKey(view, Qt::Key_Equal);
  EXPECT_GT(TextPixels(view), zoomedPixels);
  for (int i = 0; i < 5; ++i) CtrlKey(view, Qt::Key_Minus);
  EXPECT_LT(TextPixels(view), designedPixels);
  CtrlKey(view, Qt::Key_0);
  EXPECT_EQ(TextPixels(view), designedPixels);
  EXPECT_DOUBLE_EQ(TextHeight(view), designedHeight);
  // The designed font is inherited again, not a copy of it.
  EXPECT_FALSE(view->testAttribute(Qt::WA_SetFont));
}

TEST_F(PageZoomTest, CtrlWheelStepsByWholeNotchesAndAPlainWheelLeavesTheSize) {
  hub->Pdd1Click();
  TCppWebBrowser* view = hub->DocWindow->CppWebBrowser1;
  const int designedPixels = TextPixels(view);
  Wheel(view, 360, Qt::NoModifier);
  EXPECT_EQ(TextPixels(view), designedPixels);
  Wheel(view, 60);
  EXPECT_EQ(TextPixels(view), designedPixels);  // half a notch
  Wheel(view, 60);
  EXPECT_GT(TextPixels(view), designedPixels);
  Wheel(view, -240);
  EXPECT_LT(TextPixels(view), designedPixels);
}

TEST_F(PageZoomTest, HelpZoomsAndQuestionPagesFollowOnlyTheFontSizeSetting) {
  TAboutBox1 help(hub.get());
  help.show();
  const int helpPixels = TextPixels(help.CppWebBrowser1);
  CtrlKey(help.CppWebBrowser1, Qt::Key_Plus);
  EXPECT_GT(TextPixels(help.CppWebBrowser1), helpPixels);

  hub->TTS2Click();
  TBil* training = hub->TrainingWindow;
  emit training->ComboBox1->activated(0);
  TCppWebBrowser* question = training->CppWebBrowser1;
  const int questionPixels = TextPixels(question);
  CtrlKey(question, Qt::Key_Plus);
  EXPECT_EQ(TextPixels(question), questionPixels);
}

}  // namespace
