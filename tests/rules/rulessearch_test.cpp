#include "learning/rulessearch.h"
#include "learning/rulessearchwindow.h"
#include "reading/CppWebBrowser.h"
#include "rules/rulespanel.h"
#include "tests/support/contentfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const rules::RulesIndex> Index() {
  return std::make_shared<const rules::RulesIndex>(rules::RulesIndex::FromPages(
      {"<html><head><title>Раздел 10</title></head><body><a name=\"s10\"></a>10. Скорость"
       "<a name=\"p10.1\"></a>10.1. Водитель выбирает скорость с учетом видимости."
       "<a name=\"p10.2\"></a>10.2. В населённых пунктах &lt;не более&gt; 60 км/ч.</body></html>",
       "<html><head><title>Раздел 12</title></head><body>"
       "<a name=\"p12.4\"></a>12.4. Остановка запрещена в населенном пункте на "
       "мосту.</body></html>"}));
}

QStringList Keys(const std::vector<learning::RulesHit>& hits) {
  QStringList keys;
  for (const auto& hit : hits) keys << hit.key;
  return keys;
}

TEST(RulesSearchTest, FindsPointsByWordFormsAndMarksTheWords) {
  learning::RulesSearch search(Index());
  EXPECT_EQ(Keys(search.find("населенный")), QStringList({"p10.2", "p12.4"})) << "ё as е, stems";
  EXPECT_EQ(Keys(search.find("СКОРОСТИ")), QStringList({"p10.1"}))
      << "the section's heading is no result";
  EXPECT_EQ(Keys(search.find("населенных остановка")), QStringList({"p12.4"})) << "every word";
  EXPECT_TRUE(search.find("   ").empty());
  EXPECT_TRUE(search.find("трамвай").empty());
  const auto hits = search.find("пункты");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].caption, "Пункт 10.2 ПДД");
  EXPECT_EQ(hits[0].html, "10.2. В населённых <b>пунктах</b> &lt;не более&gt; 60 км/ч.")
      << "the text escaped, only the marks are markup";
}

TEST(RulesSearchTest, TheWindowListsThePointsAndShowsTheOneChosen) {
  testing_support::ContentTree tree;
  tree.writeBytes("FILE/PDD/pdd001.html",
                  "<html><head><meta charset=\"utf-8\"><title>1</title></head><body>"
                  "<a name=\"p1.1\"></a>1.1. Дорога "
                  "общего пользования.<a name=\"p1.2\"></a>1.2. Дорожный знак.</body></html>");
  learning::RulesSearchWindow window(rules::SharedRulesIndex(tree.root()));
  window.show();
  QApplication::setActiveWindow(&window);
  EXPECT_EQ(window.countLabel()->text(), "Введите слова для поиска.");
  window.queryField()->setText("дороги");
  EXPECT_EQ(Keys(window.hits()), QStringList({"p1.1"}));
  EXPECT_EQ(window.countLabel()->text(), "Найдено пунктов: 1");
  EXPECT_TRUE(window.resultView()->toHtml().contains("<a href=\"rule:p1.1\">"));
  EXPECT_FALSE(window.rulesPanel()->isVisible());
  QTest::keyClick(window.queryField(), Qt::Key_Return);
  EXPECT_TRUE(window.rulesPanel()->isVisible());
  EXPECT_EQ(window.rulesPanel()->captionLabel()->text(), "Пункт 1.1 ПДД");
  EXPECT_EQ(window.rulesPanel()->pageView()->LoadedPath(), tree.path("FILE/PDD/pdd001.html"));
  // Ctrl+F from anywhere in the window brings back the field.
  window.resultView()->setFocus();
  QTest::keyClick(window.resultView(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), window.queryField());
  window.queryField()->setText("трамвай");
  EXPECT_EQ(window.countLabel()->text(), "Ничего не найдено.");
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->focusPolicy() != Qt::NoFocus && w->isVisible() && !qobject_cast<QLabel*>(w)) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
  }
}

}  // namespace
