#include "rules/rulespanel.h"

#include "reading/CppWebBrowser.h"
#include "tests/support/contentfixture.h"
#include "tickets/questionview.h"
#include "widgets/textscale.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RulesPanelTest : public ::testing::Test {
 protected:
  RulesPanelTest() {
    tree.writeBytes("FILE/PDD/pdd001.html",
                    "<html><head><title>Section 1</title></head><body>"
                    "<a name=\"p1.1\"></a>1.1.</body></html>");
    tree.writeBytes("FILE/PDD/pdd002.html",
                    "<html><head><title>Section 8</title></head><body>"
                    "<h2><a name=\"s8\"></a>8</h2><a name=\"p8.1\"></a>8.1."
                    "<a name=\"p8.2\"></a>8.2.</body></html>");
    view.resize(900, 600);
    view.show();
  }
  tickets::TicketQuestion question(const QString& explanation) {
    tickets::TicketQuestion q;
    q.text = QStringLiteral("Вопрос");
    q.answers = QStringList{QStringLiteral("Да"), QStringLiteral("Нет")};
    q.right = 1;
    q.explanation = explanation;
    return q;
  }

  testing_support::ContentTree tree;
  TextScale scale;
  QuestionView view{scale, nullptr};
};

TEST_F(RulesPanelTest, ACitationOfAKnownPointOpensItBesideTheQuestion) {
  view.showQuestion(question("Смотрите <b>п. 8.2</b>, пп. 99.1 и раздел 8 ПДД."), 2, true);
  QLabel* explanation = view.explanationLabel();
  EXPECT_TRUE(explanation->text().contains("<a href=\"rule:p8.2\">8.2</a>"))
      << explanation->text().toStdString();
  EXPECT_TRUE(explanation->text().contains("<a href=\"rule:s8\">8</a>"));
  EXPECT_FALSE(explanation->text().contains("rule:p99.1")) << "an unknown point stays text";
  EXPECT_TRUE(explanation->text().contains("&lt;b&gt;")) << "the bank's text is never markup";
  EXPECT_EQ(explanation->accessibleName(), "Смотрите <b>п. 8.2</b>, пп. 99.1 и раздел 8 ПДД.");
  EXPECT_EQ(view.rulesPanel(), nullptr);

  emit explanation->linkActivated("rule:p8.2");
  RulesPanel* panel = view.rulesPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->captionLabel()->text(), "Пункт 8.2 ПДД");
  EXPECT_EQ(panel->pageView()->LoadedPath(), tree.path("FILE/PDD/pdd002.html"));
  EXPECT_FALSE(panel->accessibleName().isEmpty());
  EXPECT_FALSE(panel->pageView()->accessibleName().isEmpty());

  emit explanation->linkActivated("rule:s8");
  EXPECT_EQ(panel->captionLabel()->text(), "Раздел 8 ПДД");

  QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());

  // The next question, still open, hides the rules again.
  emit explanation->linkActivated("rule:p8.2");
  ASSERT_TRUE(panel->isVisible());
  view.showQuestion(question("Пункт 8.2 ПДД"), 0, false);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(explanation->text().isEmpty());
}

TEST_F(RulesPanelTest, TheKeyboardReachesTheLinkAndFollowsIt) {
  view.showQuestion(question("Без ссылок."), 1, true);
  EXPECT_EQ(view.explanationLabel()->focusPolicy(), Qt::NoFocus)
      << "Tab passes an explanation without a link";
  view.showQuestion(question("Пункт 1.1 ПДД"), 1, true);
  QLabel* explanation = view.explanationLabel();
  EXPECT_NE(explanation->focusPolicy() & Qt::TabFocus, 0);
  QApplication::setActiveWindow(&view);
  explanation->setFocus(Qt::TabFocusReason);
  QTest::keyClick(explanation, Qt::Key_Tab);
  QTest::keyClick(explanation, Qt::Key_Return);
  ASSERT_NE(view.rulesPanel(), nullptr);
  EXPECT_EQ(view.rulesPanel()->captionLabel()->text(), "Пункт 1.1 ПДД");
}

}  // namespace
