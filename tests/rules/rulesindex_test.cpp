#include "rules/rulesindex.h"

#include "platform/contenttext.h"
#include "reading/chaptertitle.h"
#include "reading/pagelimits.h"
#include "reading/pagetext.h"
#include "rules/citations.h"
#include "tests/support/contentfixture.h"
#include "tickets/ticketbank.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Page(const QString& title, const QString& body) {
  return QStringLiteral(
             "<html>\n<head>\n<title>%1</title>\n</head>\n<body>\n%2\n</body>\n</html>\n")
      .arg(title, body);
}

TEST(RulesIndexTest, PlacesPointsAndSectionsOnTheirPages) {
  const rules::RulesIndex index = rules::RulesIndex::FromPages(
      {Page("Раздел 1. Общие положения",
            "<h2><a name=\"s1\"></a>1. Общие положения</h2>"
            "<p><a name=\"p1.1\"></a>1.1. Первый &laquo;пункт&raquo;.</p>"
            "<p><a name=\"p1.2\"></a><b>1.2.</b> Второй\n пункт.</p>"),
       Page("Раздел 2",
            "<p><A NAME=p2.1>2.1.</A> Без раздела в якоре.</p>"
            "<p><a id=\"p2.1.1\"></a>2.1.1. Подпункт.</p>"
            "<a name=\"top\"></a><a href=\"#p1.1\">ссылка</a>"),
       Page("Основные положения",
            "<p><a name=\"op11\"></a>11. Запрещается.</p>"
            "<p><a name=\"p1.1\"></a>1.1. Двойник.</p>")});
  ASSERT_NE(index.find("p1.2"), nullptr);
  EXPECT_EQ(index.find("p1.2")->page, 1);
  EXPECT_EQ(index.find("p1.2")->text, "1.2. Второй пункт.");
  EXPECT_EQ(index.find("p1.1")->text, "1.1. Первый «пункт».");
  EXPECT_EQ(index.find("p1.1")->page, 1) << "the first of twin anchors";
  EXPECT_EQ(index.find("s1")->page, 1);
  ASSERT_NE(index.find("s2"), nullptr) << "a section found by its points";
  EXPECT_EQ(index.find("s2")->page, 2);
  EXPECT_EQ(index.find("p2.1.1")->page, 2);
  EXPECT_EQ(index.find("p2.1")->text, "2.1. Без раздела в якоре.")
      << "the link after the last point is text, not an anchor";
  EXPECT_EQ(index.find("op11")->page, 3);
  EXPECT_EQ(index.find("p2.1(1)"), index.find("p2.1")) << "a paragraph of a point";
  EXPECT_EQ(index.find("p3.1"), nullptr);
  EXPECT_EQ(index.find("s3"), nullptr);
  EXPECT_EQ(index.find("top"), nullptr);
  EXPECT_EQ(index.titles(),
            QStringList({"Раздел 1. Общие положения", "Раздел 2", "Основные положения"}));
}

TEST(RulesIndexTest, ScansTheTreesPagesInAnyCaseUpToTheFirstGap) {
  testing_support::ContentTree tree;
  tree.writeBytes(
      "File/pdd/PDD001.HTML",
      platform::EncodeCp1251(Page("Раздел 8", "<a name=\"p8.1\"></a>8.1. Сигналы поворота.")));
  tree.writeBytes("File/pdd/pdd002.html", QByteArray(reading::kMaxPageWord + 1, 'x'));
  tree.writeBytes("File/pdd/pdd004.html",
                  platform::EncodeCp1251(Page("Раздел 9", "<a name=\"p9.1\"></a>9.1.")));
  const rules::RulesIndex index = rules::RulesIndex::Scan(tree.root());
  ASSERT_NE(index.find("p8.1"), nullptr);
  EXPECT_EQ(index.find("p8.1")->text, "8.1. Сигналы поворота.") << "read as Windows-1251";
  EXPECT_EQ(index.find("p9.1"), nullptr) << "page 4 stands after a gap";
  ASSERT_EQ(index.errors().size(), 1);
  EXPECT_TRUE(index.errors()[0].contains("pdd002.html")) << index.errors()[0].toStdString();
}

TEST(RulesIndexTest, SharedIndexIsReadAgainWhenAPageChanged) {
  testing_support::ContentTree tree;
  tree.writeBytes("FILE/PDD/pdd001.html", Page("Раздел 1", "<a name=\"p1.1\"></a>1.1.").toUtf8());
  const auto first = rules::SharedRulesIndex(tree.root());
  EXPECT_EQ(rules::SharedRulesIndex(tree.root()), first);
  tree.writeBytes("FILE/PDD/pdd002.html", Page("Раздел 2", "<a name=\"p2.1\"></a>2.1.").toUtf8());
  const auto second = rules::SharedRulesIndex(tree.root());
  ASSERT_NE(second->find("p2.1"), nullptr);
}

}  // namespace

namespace {

TEST(SampleRulesTest, TheSampleTreeFollowsTheNumberingOfTheRules) {
  const QString sample = QStringLiteral(ZORBAN_SOURCE_DIR "/content");
  const rules::RulesIndex index = rules::RulesIndex::Scan(sample);
  EXPECT_TRUE(index.errors().isEmpty());
  ASSERT_EQ(index.titles().size(), 26);
  EXPECT_EQ(index.titles()[0], "Раздел 1. Общие положения");
  EXPECT_EQ(index.titles()[5], "Раздел 6. Сигналы светофора и регулировщика");
  EXPECT_EQ(index.titles()[9], "Раздел 10. Скорость движения");
  EXPECT_TRUE(index.titles()[24].startsWith("Основные положения"));
  EXPECT_TRUE(index.titles()[25].startsWith("Перечень неисправностей"));
  for (int section = 1; section <= 24; ++section) {
    const rules::RulePoint* point = index.find(rules::SectionKey(section));
    ASSERT_NE(point, nullptr) << section;
    EXPECT_EQ(point->page, section);
    EXPECT_TRUE(index.titles()[section - 1].startsWith(QStringLiteral("Раздел %1. ").arg(section)));
  }
  // The reader lists the same titles, one per page.
  const reading::ChapterList chapters = reading::ScanChapters(sample + "/FILE/PDD", "pdd");
  EXPECT_EQ(chapters.pageCount, 26);
  EXPECT_EQ(chapters.entries, index.titles());
  // Every page says it is a summary.
  for (int page = 1; page <= 26; ++page) {
    QFile file(QString::asprintf("%s/FILE/PDD/pdd%03d.html", qPrintable(sample), page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(reading::DecodePage(file.readAll())
                    .contains("<i>Краткое изложение; полный текст — после импорта</i>"))
        << page;
  }
  // Every citation of the sample bank leads to a point.
  const tickets::TicketBank bank = tickets::LoadTicketBank(sample);
  QStringList explanations;
  for (const tickets::TicketQuestion& q : bank.questions) explanations << q.explanation;
  const rules::CitationTally tally = rules::TallyCitations(explanations, index);
  EXPECT_GT(tally.resolved, 10);
  EXPECT_EQ(tally.unresolved, 0) << tally.unknown.join(", ").toStdString();
}

}  // namespace
