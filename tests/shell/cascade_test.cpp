// "Окна → Каскад": every child window at a usable size, its content laid
// out again for that size.

#include "shell/cascade.h"
#include "platform/notices.h"
#include "reading/PDD.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "training/BILET.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CascadeGeometryTest, OneSizeAtLeastTwoThirdsAndATitleBarApart) {
  struct Case {
    const char* name;
    QSize area;
    int count;
    std::vector<QRect> expected;
  };
  const Case cases[] = {
      {"one window fills the area", {900, 600}, 1, {{0, 0, 900, 600}}},
      {"two windows", {900, 600}, 2, {{0, 0, 875, 575}, {25, 25, 875, 575}}},
      {"many windows keep two thirds and start again at the top left",
       {300, 150},
       4,
       {{0, 0, 225, 100}, {25, 25, 225, 100}, {50, 50, 225, 100}, {0, 0, 225, 100}}},
      {"no area", {0, 0}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CascadeGeometry(c.area, c.count, 25), c.expected);
  }
}

// The reader and the training window both open maximised, as designed; an
// arrangement restores both, also after the events it causes have run (a
// child taking the focus while another is maximised is maximised again).
TEST(CascadeTest, EveryArrangementLeavesBothChildrenRestoredAndUsable) {
  struct Case {
    const char* name;
    void (TRalver::*arrange)();
  };
  const Case cases[] = {
      {"cascade", &TRalver::WindowCascadeItemClick},
      {"tile horizontally", &TRalver::WindowTileItemClick},
      {"tile vertically", &TRalver::WindowTileItem2Click},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ClearSettings();
    testing_support::ContentTree tree;
    tree.copySampleTree();
    auto hub = std::make_unique<TRalver>();
    hub->resize(1000, 700);
    hub->show();
    hub->receiveNotice(platform::UM_NUMBERACCEPTED);
    hub->receiveNotice(platform::UM_LOGINOK);
    hub->DR1Click();
    hub->TTS1Click();  // closes the reader, whose command stays usable
    hub->DR1Click();   // a reader beside the training window
    ASSERT_EQ(hub->MdiArea()->subWindowList().size(), 2);
    QApplication::setActiveWindow(hub.get());
    QApplication::processEvents();
    const QMdiSubWindow* front = hub->MdiArea()->activeSubWindow();
    ASSERT_EQ(front, static_cast<QMdiSubWindow*>(hub->DocWindow.data()));

    (hub.get()->*c.arrange)();
    QApplication::processEvents();
    // The reader the learner was using keeps the keys: the training window,
    // laid out anew for its new size, takes neither them nor the front.
    EXPECT_EQ(hub->MdiArea()->activeSubWindow(), front);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(front->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->objectName().toStdString();
    const QSize area = hub->MdiArea()->viewport()->size();
    for (const QMdiSubWindow* child : hub->MdiArea()->subWindowList()) {
      SCOPED_TRACE(child->windowTitle().toStdString());
      EXPECT_FALSE(child->isMaximized());
      EXPECT_LT(child->width() * child->height(), area.width() * area.height());
      EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(child->geometry()));
      if (c.arrange == &TRalver::WindowCascadeItemClick) {
        EXPECT_GE(child->width(), area.width() * 2 / 3);
        EXPECT_GE(child->height(), area.height() * 2 / 3);
      }
    }
    if (c.arrange == &TRalver::WindowCascadeItemClick) {
      const TBil& training = *hub->TrainingWindow;
      EXPECT_GT(training.Panel1->height(), area.height() / 2);
      EXPECT_EQ(training.Button3->y(), training.Panel1->height() - 30);
      EXPECT_EQ(training.Button3->width(), training.Panel1->width() - 2);
    }
    hub.reset();
  }
  testing_support::ClearSettings();
}

}  // namespace
