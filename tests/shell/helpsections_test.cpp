// F1 opens the help page at the section of the active window of the menu
// "Билеты", and only there.

#include "shell/helpsections.h"
#include "learning/rulessearchwindow.h"
#include "reading/CppWebBrowser.h"
#include "reading/HELP.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "users/userfiles.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

TEST(HelpSectionsTest, EveryWindowOfTheTicketsMenuHasASectionOfTheSampleHelp) {
  ContentTree tree;
  tree.copySampleTree();
  const QByteArray help = tree.readBytes("Designe/help.html");
  for (const char* window :
       {"tickets::TicketsWindow", "learning::SearchWindow", "learning::HardestWindow",
        "learning::RulesSearchWindow", "progress::StatisticsWindow", "progress::ReportWindow"}) {
    const QString section = HelpSectionOf(window);
    ASSERT_FALSE(section.isEmpty()) << window;
    EXPECT_TRUE(help.contains("<a name=\"" + section.toLatin1() + "\">")) << window;
  }
  for (const char* anchor :
       {"exam", "review", "favourites", "passchance", "instructor", "classroom", "rules"})
    EXPECT_TRUE(help.contains("<a name=\"" + QByteArray(anchor) + "\">")) << anchor;
  EXPECT_TRUE(HelpSectionOf("TFormPdd").isEmpty()) << "the reader keeps its keys";
}

TEST(HelpSectionsTest, F1OpensTheHelpAtTheActiveWindowsSection) {
  ClearSettings();
  ContentTree tree;
  tree.copySampleTree();
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов Иван")}, 0, 1);
  auto hub = std::make_unique<TRalver>();
  hub->show();
  QApplication::setActiveWindow(hub.get());
  tree.platform().dialogs.push_back(TypeIntoLogin("1"));
  tree.platform().dialogs.push_back(TypeIntoLogin(QString::number(UserPassword(1))));
  hub->Ver1Click();
  ASSERT_TRUE(hub->SessionOpen());

  // No window of ours: F1 shows nothing.
  tree.platform().dialogs.push_back([](QDialog&) { return 0; });
  QTest::keyClick(hub.get(), Qt::Key_F1);
  EXPECT_EQ(tree.platform().dialogs.size(), 1u);
  tree.platform().dialogs.clear();

  hub->RulesSearch1->trigger();
  auto* search = qobject_cast<learning::RulesSearchWindow*>(hub->MdiArea()->activeSubWindow());
  ASSERT_NE(search, nullptr);
  QString loaded;
  int scrolled = -1;
  tree.platform().dialogs.push_back([&](QDialog& dialog) {
    auto* help = qobject_cast<TAboutBox1*>(&dialog);
    if (!help) return 0;
    loaded = help->CppWebBrowser1->LoadedPath();
    dialog.show();
    QApplication::processEvents();
    scrolled = help->CppWebBrowser1->verticalScrollBar()->value();
    return 1;
  });
  QTest::keyClick(search->queryField(), Qt::Key_F1);
  EXPECT_TRUE(tree.platform().dialogs.empty()) << "the help was shown";
  EXPECT_EQ(loaded, tree.path("Designe/help.html"));
  EXPECT_GT(scrolled, 0) << "at the section of the rules search, far down the page";
  // Like every window of that menu it is the session's.
  hub->NewPol1Click();
  EXPECT_FALSE(hub->RulesSearchWindow);
  hub.reset();
  ClearSettings();
}

}  // namespace
