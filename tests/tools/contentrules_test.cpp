// The reading rules the content check applies, each against a table of
// lines as the program meets them.

#include "tools/zorban-content/contentrules.h"

#include <QByteArray>

#include "tests/tools/printers.h"

#include <gtest/gtest.h>

namespace {

using namespace content_tool;

struct TitleCase {
  const char* line;
  bool found;
  const char* entry;
  bool closed;
};

TEST(ContentRulesTest, TitleOfLineFollowsTheChapterListSearch) {
  const TitleCase cases[] = {
      {"<title>Раздел 1. Общие положения</title>", true, "Раздел 1. Общие положения", true},
      // Blanks before the closing tag stay, blanks after the opening tag go.
      {"<title>   Знаки  </title>", true, "Знаки  ", true},
      {"  <head><TITLE>Разметка</TITLE></head>  ", true, "Разметка", true},
      {"<Title>Документы</Title>", true, "Документы", true},
      // Only the three spellings count.
      {"<tItle>Документы</tItle>", false, "", true},
      // The closing tag on a later line: the whole (trimmed) line is the entry.
      {"  <title>Правила", true, "<title>Правила", false},
      {"<title></title>", true, "", true},
      {"<title>", true, "<title>", false},
      {"<p>Текст</p>", false, "", true},
      {"", false, "", true},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.line);
    const auto title = TitleOfLine(QString::fromUtf8(c.line));
    ASSERT_EQ(title.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(title->entry, QString::fromUtf8(c.entry));
    EXPECT_EQ(title->closed, c.closed);
  }
}

TEST(ContentRulesTest, TheFirstLineWithATitleDecidesThePage) {
  const auto title = TitleOfPage({"<html>", "<title>Первый</title>", "<title>Второй</title>"});
  ASSERT_TRUE(title);
  EXPECT_EQ(title->line, 1);
  EXPECT_EQ(title->title.entry, "Первый");
  EXPECT_FALSE(TitleOfPage({"<html>", "<body>"}));
}

struct ListCase {
  const char* line;
  bool ok;
  int group;
  const char* code;
  const char* name;
};

TEST(ContentRulesTest, ParsesListLines) {
  const ListCase cases[] = {
      {"010101 1.1 Железнодорожный переезд", true, 1, "010101", "1.1 Железнодорожный переезд"},
      {"090101\tОпознавательный знак  ", true, 9, "090101", "Опознавательный знак"},
      {"0201a1 Код из букв и цифр", true, 2, "0201a1", "Код из букв и цифр"},
      {" 10101 Сдвинутая строка", false, 0, "", ""},
      {"xx0101 Не число", false, 0, "", ""},
      {"01../1 Путь", false, 0, "", ""},
      {"0101011Без разделителя", false, 0, "", ""},
      {"010101 ", false, 0, "", ""},
      {"010101", false, 0, "", ""},
      {"", false, 0, "", ""},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.line);
    QString problem;
    const auto parsed = ParseListLine(QString::fromUtf8(c.line), &problem);
    ASSERT_EQ(parsed.has_value(), c.ok) << problem.toStdString();
    if (!c.ok) {
      EXPECT_FALSE(problem.isEmpty());
      continue;
    }
    EXPECT_EQ(parsed->group, c.group);
    EXPECT_EQ(parsed->code, QString::fromUtf8(c.code));
    EXPECT_EQ(parsed->name, QString::fromUtf8(c.name));
  }
}

TEST(ContentRulesTest, BankLoadingsTrimAndDropAsTheExamDoes) {
  const QStringList lines = {" Вопрос ", "MARK250101", "", "0", "\t"};
  auto texts = [](const std::vector<LoadedLine>& loaded) {
    QStringList result;
    for (const LoadedLine& line : loaded)
      result << QStringLiteral("%1:%2").arg(line.source).arg(line.text);
    return result;
  };
  EXPECT_EQ(texts(LoadBank(lines, BankLoading::Unchanged)),
            (QStringList{"0: Вопрос ", "1:MARK250101", "2:", "3:0", "4:\t"}));
  EXPECT_EQ(texts(LoadBank(lines, BankLoading::DropBlank)),
            (QStringList{"0:Вопрос", "1:MARK250101", "3:0"}));
  EXPECT_EQ(texts(LoadBank(lines, BankLoading::DropZero)),
            (QStringList{"0:Вопрос", "1:MARK250101", "2:", "4:"}));
}

TEST(ContentRulesTest, NumberKeysAndPictureNames) {
  EXPECT_TRUE(IsNumberKey("mArK2501x2"));
  EXPECT_EQ(NumberKeyOption("mArK2501x2"), 2);
  EXPECT_EQ(NumberKeyOption("MARK250104"), 0);
  EXPECT_EQ(NumberKeyOption("MARK25010"), 0);
  EXPECT_FALSE(IsNumberKey("ts010101"));
  EXPECT_EQ(QuestionPicture("ts010101"), "FILE/TrafficSigns/images/ts010101.gif");
  EXPECT_EQ(QuestionPicture("MArk010100"), "FILE/Marking/images/MArk010100.gif");
  EXPECT_EQ(QuestionPicture("pic1"), "");
}

TEST(ContentRulesTest, TwinMarkingsAreThePairTheRuleDrillKeepsApart) {
  EXPECT_TRUE(AreTwinMarkings("010201", "010100"));
  EXPECT_TRUE(AreTwinMarkings("010100", "010201"));
  EXPECT_FALSE(AreTwinMarkings("010100", "010100"));
}

TEST(ContentRulesTest, FindsTheLinesThatCannotBeWindows1251) {
  const QByteArray bytes = "one\r\ntwo \x98\r\nthree\rfour\x98\x98\nfive";
  EXPECT_EQ(UndefinedCp1251Lines(bytes), (std::vector<int>{2, 4}));
}

TEST(ContentRulesTest, TellsAFileSavedAsUtf8) {
  const QByteArray russian = QStringLiteral("Иванов").toUtf8();
  const struct {
    QByteArray bytes;
    int line;
  } cases[] = {
      {"plain ASCII\r\nonly", 0},
      {"one\r\n" + russian + "\r\n", 2},
      {"a\rb\nc\r\n\xEF\xBB\xBF"
       "d",
       4},                                            // a byte-order mark
      {"\xC8\xE2\xE0\xED\xEE\xE2\r\n" + russian, 0},  // Windows-1251 "Иванов" first
      {"\xC0\x80", 0},                                // overlong form
      {"\xED\xA0\x80", 0},                            // surrogate
      {"end " + russian.left(1), 0},                  // cut short
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8TextLine(c.bytes), c.line) << c.bytes.toHex().toStdString();
}

TEST(ContentRulesTest, FindsPictureReferences) {
  EXPECT_EQ(
      ImageSources("<p><IMG alt=\"x\" SRC=\"images/a.gif\"> <img src='b.gif'><img src=c.gif>"),
      (QStringList{"images/a.gif", "b.gif", "c.gif"}));
}

}  // namespace
