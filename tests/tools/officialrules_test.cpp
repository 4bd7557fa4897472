/*
 * Checks how the text of the road rules becomes numbered HTML pages, first as a split in memory
 * and then as a full import into a content tree on disk. One fixture text feeds both. The split's
 * pages go straight into a RulesIndex, while the imported ones are read back with ScanChapters and
 * RulesIndex::Scan, so the pages must hold what the program's own readers look for. The import
 * runs once for each saved form of the text, and a last test covers input that must leave the tree
 * as it was.
 */
#include "tools/zorban-content/officialrules.h"

#include "platform/contenttext.h"
#include "reading/chaptertitle.h"
#include "rules/rulesindex.h"
#include "tests/support/contentfixture.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

using content_tool::ImportOfficialRules;
using content_tool::SplitOfficialRules;

// The rules in the numbered shape of the official publication, in our own
// words: a preamble, sections with points, sub-points and paragraphs, an
// annex, the Основные положения and the list of faults.
QStringList Fixture() {
  // The number after each line is its place counted from 1, the blank line included. The reports
  // expected below quote these numbers, so a line added or removed here shifts them.
  return {
      "Постановление о правилах",                                                       // 1
      "Утверждены постановлением",                                                      // 2
      "1. Общие положения",                                                             // 3
      "1.1. Первый пункт.",                                                             // 4
      "Абзац первого пункта.",                                                          // 5
      "1.2. Второй пункт <не разметка> & «кавычки» ₽",  // 6
      "2. Общие обязанности водителей",                                                 // 7
      "2.1. Водитель обязан:",                                                          // 8
      "2.1.1. иметь при себе документы;",                                               // 9
      "3.4. Пункт не своего раздела.",                                                  // 10
      "2.2. Еще пункт.",                                                                // 11
      "",                                                                               // 12
      "3. Применение специальных сигналов",                                             // 13
      "3.1. Пункт третьего раздела.",                                                   // 14
      "3.1(1). Пункт с номером абзаца.",                                                // 15
      "Приложение 1 к Правилам",                                                        // 16
      "1.1. Знак не входит в правила.",                                                 // 17
      "1.2. И этот тоже.",                                                              // 18
      "ОСНОВНЫЕ ПОЛОЖЕНИЯ ПО ДОПУСКУ ТРАНСПОРТНЫХ СРЕДСТВ К ЭКСПЛУАТАЦИИ",              // 19
      "1. Первое положение.",                                                           // 20
      "2. Второе положение.",                                                           // 21
      "Перечень неисправностей и условий",                                              // 22
      "1. Тормозные системы",                                                           // 23
      "1.1. Тормоза не держат.",                                                        // 24
      "2. Рулевое управление",                                                          // 25
      "2.1. Люфт велик.",                                                               // 26
  };
}

TEST(OfficialRulesTest, SplitsSectionsAndPointsAndReportsWhatItCouldNotPlace) {
  const content_tool::OfficialRules split = SplitOfficialRules(Fixture());
  // Five pages but only three sections: the Основные положения and the list of faults each get a
  // page without counting as a section.
  EXPECT_EQ(split.sections, 3);
  ASSERT_EQ(split.pages.size(), 5);
  EXPECT_EQ(split.pages[0].title, "Раздел 1. Общие положения");
  EXPECT_EQ(split.pages[2].title, "Раздел 3. Применение специальных сигналов");
  EXPECT_TRUE(split.pages[3].title.startsWith("ОСНОВНЫЕ ПОЛОЖЕНИЯ")) << "in any letter case";
  EXPECT_TRUE(split.pages[4].title.startsWith("Перечень неисправностей"));
  // By page: 1.1 and 1.2; 2.1, 2.1.1 and 2.2; 3.1 and 3.1(1); the two numbered положения; faults
  // 1.1 and 2.1. Headings inside the list of faults, the stray 3.4 and the annex's two lines add
  // nothing.
  EXPECT_EQ(split.points, 2 + 3 + 2 + 2 + 2);
  EXPECT_EQ(split.unplaced,
            QStringList({"строки 1–2: до первого раздела", "строка 10: пункт 3.4 вне раздела 2",
                         "строки 16–18: приложение со знаками или разметкой, в текст правил не "
                         "входит"}));
  // Markup characters must be escaped, and ₽, which windows-1251 lacks, must become a numeric
  // reference (8381 is U+20BD), while the guillemets stay as they are.
  EXPECT_TRUE(split.pages[0].html.contains("&lt;не разметка&gt; &amp; «кавычки» &#8381;"))
      << split.pages[0].html.toStdString();

  QStringList html;
  for (const auto& page : split.pages) html << page.html;
  const rules::RulesIndex index = rules::RulesIndex::FromPages(html);
  // The prefixes keep separate numberings apart: point 1.1 is p1.1 and fault 1.1 is f1.1, so equal
  // numbers in different parts do not collide. Array position 0 stands for page 1, as the index
  // counts pages from 1.
  const QStringList onPages[] = {{"s1", "p1.1", "p1.2"},
                                 {"s2", "p2.1", "p2.1.1", "p2.2"},
                                 {"s3", "p3.1", "p3.1(1)"},
                                 {"op1", "op2"},
                                 {"f1.1", "f2.1"}};
  for (int page = 0; page < 5; ++page)
    for (const QString& key : onPages[page]) {
      // Stops the test at a missing key, since the next line dereferences the result.
      ASSERT_NE(index.find(key), nullptr) << key.toStdString();
      EXPECT_EQ(index.find(key)->page, page + 1) << key.toStdString();
    }
  EXPECT_EQ(index.find("p1.1")->text, "1.1. Первый пункт. Абзац первого пункта.")
      << "a paragraph belongs to its point";
  EXPECT_EQ(index.find("p3.4"), nullptr);
}

// One fixture, saved as a learner might: the file's form and encoding.
struct Saved {
  const char* name;
  bool html;
  // Names the converter and, in the HTML forms, also goes into the charset of the meta tag, so the
  // two agree.
  const char* encoding;
};

class OfficialRulesFileTest : public ::testing::TestWithParam<Saved> {};

TEST_P(OfficialRulesFileTest, ImportsThePagesAndKeepsTheChapterList) {
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  // An older tree's pages beyond the new ones must go, or the reader would list them.
  for (int k = 1; k <= 8; ++k)
    tree.writeBytes(QString::asprintf("FILE/PDD/pdd%03d.html", k), "<title>старая</title>");
  QString text;
  if (GetParam().html) {
    text = "<!DOCTYPE html>\n<html><head><meta charset=\"" + QString(GetParam().encoding) +
           "\"><title>ПДД</title><style>p{}</style></head><body>\n";
    // Escaping comes first, or the & of the added &nbsp; would itself be escaped. The entity
    // stands next to the ordinary space, and the index must still give "1.2. Второй пункт" with
    // one space. The blank fixture line becomes an empty paragraph, which keeps the line numbers
    // in step.
    for (const QString& line : Fixture())
      text += "<p class=\"x\">" + line.toHtmlEscaped().replace("1.2.", "1.2.&nbsp;") + "</p>\n";
    text += "</body></html>\n";
  } else {
    text = Fixture().join("\r\n");
  }
  // Windows-1251 by the program's table: Qt without ICU (Windows) has no converter for it.
  const bool cp1251 = QString(GetParam().encoding) == "windows-1251";
  QByteArray bytes =
      cp1251 ? platform::EncodeCp1251(text) : QStringEncoder(GetParam().encoding)(text);
  // Neither the fixture nor the HTML around it has a question mark of its own, so only the mark
  // put in for ₽ is replaced.
  if (cp1251) bytes.replace("?", "P");  // ₽ has no form
  tree.writeBytes("rules.txt", bytes);

  const content_tool::RulesImportResult result =
      ImportOfficialRules(tree.path("rules.txt"), tree.root());
  ASSERT_TRUE(result.written) << result.lines.join('\n').toStdString();
  EXPECT_EQ(result.lines.value(0), "разделов: 3, пунктов: 11, страниц: 5");
  // Eight old pages were written and the import makes five, so pdd006 to pdd008 are left to
  // delete.
  EXPECT_TRUE(result.lines.contains("старых страниц удалено: 3"));
  // The file's own line: the HTML form has two lines before the fixture's.
  const int line = GetParam().html ? 12 : 10;
  EXPECT_TRUE(
      result.lines.contains(QStringLiteral("  строка %1: пункт 3.4 вне раздела 2").arg(line)))
      << result.lines.join('\n').toStdString();

  const reading::ChapterList chapters = reading::ScanChapters(tree.path("FILE/PDD"), "pdd");
  EXPECT_EQ(chapters.pageCount, 5);
  EXPECT_EQ(chapters.entries.value(1), "Раздел 2. Общие обязанности водителей");
  const rules::RulesIndex index = rules::RulesIndex::Scan(tree.root());
  ASSERT_NE(index.find("p2.1.1"), nullptr);
  EXPECT_EQ(index.find("p2.1.1")->text, "2.1.1. иметь при себе документы;");
  EXPECT_TRUE(index.find("p1.2")->text.startsWith("1.2. Второй пункт <не разметка> & «кавычки»"));
}

INSTANTIATE_TEST_SUITE_P(Forms, OfficialRulesFileTest,
                         ::testing::Values(Saved{"text_utf8", false, "UTF-8"},
                                           Saved{"text_cp1251", false, "windows-1251"},
                                           Saved{"html_utf8", true, "UTF-8"},
                                           Saved{"html_cp1251", true, "windows-1251"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OfficialRulesTest, RefusesWhatIsNoRulesTextAndWritesNothing) {
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  tree.writeBytes("FILE/PDD/pdd001.html", "<title>Раздел 1</title>");
  // Numbered lines alone make no rules text: "1. Хлеб" is shaped like a section heading, yet the
  // import must find no section.
  tree.writeBytes("notes.txt", "Список покупок\n1. Хлеб\n3. Молоко\n");
  const content_tool::RulesImportResult result =
      ImportOfficialRules(tree.path("notes.txt"), tree.root());
  EXPECT_FALSE(result.written);
  EXPECT_TRUE(result.lines.value(0).contains("не найдено ни одного раздела"));
  EXPECT_EQ(tree.readBytes("FILE/PDD/pdd001.html"), "<title>Раздел 1</title>");
  EXPECT_FALSE(testing_support::ContentErrorOf([&] {
                 ImportOfficialRules(tree.path("missing.txt"), tree.root());
               }).isEmpty());
  // The same text only gave an unwritten result above, so the error here comes from the target
  // folder.
  EXPECT_FALSE(testing_support::ContentErrorOf([&] {
                 ImportOfficialRules(tree.path("notes.txt"), tree.path("FILE"));
               }).isEmpty())
      << "a folder that is no content tree";
}

}  // namespace
