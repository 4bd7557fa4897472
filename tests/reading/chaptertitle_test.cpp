// The title rule of the chapter box, the page encodings and the scan of a
// collection folder.

#include "reading/chaptertitle.h"
#include "platform/contenttext.h"
#include "reading/pagetext.h"
#include "tests/support/fifoguard.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <optional>
#include <random>

using reading::FindPageTitle;
using reading::FindTitle;
using reading::TitleInLine;

namespace {

struct TitleCase {
  const char* name;
  const char* line;   // UTF-8
  const char* entry;  // nullptr: the line holds no title
};

const TitleCase kTitleCases[] = {
    {"plain", "<title>Раздел 1. Общие положения</title>", "Раздел 1. Общие положения"},
    {"upper case tag", "<TITLE>Знаки</TITLE>", "Знаки"},
    {"capitalised tag", "<Title>Знаки</Title>", "Знаки"},
    {"mixed case is not a tag", "<tItle>Знаки</tItle>", nullptr},
    {"blanks around the line are dropped", " \t <title>Знаки</title>  \t", "Знаки"},
    {"blanks after the opening tag go, before the closing tag stay", "<title>   Знаки  </title>",
     "Знаки  "},
    {"empty title", "<title></title>", ""},
    {"closing tag on a later line gives the whole line", "  <title>Раздел 1 ", "<title>Раздел 1"},
    {"the tag alone gives the whole line", "<title>", "<title>"},
    {"line shorter than the tag", "<titl", nullptr},
    {"the word without a character after it", "<title", nullptr},
    {"tag later in the line", "<html><head><title>Разметка</title></head>", "Разметка"},
    {"a blank inside the tag is not the tag", "< title>Знаки</title>", nullptr},
    {"a '<' only as the last character is not an end", "<title>Знаки<", "<title>Знаки<"},
    {"the character after the word is skipped whatever it is", "<title >Знаки</title>", ">Знаки"},
    {"no tag at all", "<h1>Знаки</h1>", nullptr},
    {"empty line", "", nullptr},
};

class TitleInLineTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleInLineTest, GivesTheEntry) {
  const TitleCase& c = GetParam();
  const std::optional<QString> entry = TitleInLine(QString::fromUtf8(c.line));
  if (!c.entry) {
    EXPECT_FALSE(entry.has_value()) << entry.value_or(QString()).toStdString();
    return;
  }
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(*entry, QString::fromUtf8(c.entry));
}

INSTANTIATE_TEST_SUITE_P(Rule, TitleInLineTest, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(FindTitleTest, TakesTheFirstLineThatHoldsATitle) {
  EXPECT_EQ(FindTitle({"<html>", "<head>", "<title>Первый</title>", "<title>Второй</title>"}),
            QStringLiteral("Первый"));
  EXPECT_EQ(FindTitle({"<html>", "<title>Раздел", "</title>"}), QStringLiteral("<title>Раздел"));
  EXPECT_FALSE(FindTitle({"<html>", "<body>без заголовка</body>"}).has_value());
  EXPECT_FALSE(FindTitle({}).has_value());
}

QByteArray Encode(const char* encoding, const QString& text) {
  QStringEncoder encoder(encoding);
  return encoder.encode(text);
}

TEST(PageTextTest, PagesAreWindows1251UnlessTheyDeclareOtherwise) {
  const QString title = QStringLiteral("Дорожные знаки");
  const QString page = QStringLiteral("<html><head><title>%1</title></head></html>").arg(title);
  EXPECT_EQ(reading::PageEncoding(platform::EncodeCp1251(page)), "windows-1251");
  EXPECT_EQ(FindPageTitle(platform::EncodeCp1251(page)), title);

  const QString utf8Page =
      QStringLiteral("<html><head><meta charset=\"utf-8\">\r\n<title>%1</title></head></html>")
          .arg(title);
  EXPECT_EQ(reading::PageEncoding(utf8Page.toUtf8()), "utf-8");
  EXPECT_EQ(FindPageTitle(utf8Page.toUtf8()), title);
  EXPECT_EQ(reading::DecodePage(utf8Page.toUtf8()), utf8Page);

  // Another charset a page declares is Qt's to decode: Qt without ICU (as on
  // Windows) has none, and such a page reads as windows-1251.
  if (!QStringEncoder("KOI8-R").isValid())
    GTEST_SKIP() << "no KOI8-R converter in this Qt (no ICU)";
  const QString koiPage =
      QStringLiteral(
          "<html><head>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=KOI8-R\">\n"
          "<title>%1</title>\n</head></html>")
          .arg(title);
  EXPECT_EQ(FindPageTitle(Encode("KOI8-R", koiPage)), title);
  EXPECT_EQ(reading::DecodePage(Encode("KOI8-R", koiPage)), koiPage);
}

TEST(PageTextTest, StyleBlocksAreRepairedDeclarationByDeclaration) {
  const std::pair<QString, QString> cases[] = {
      {R"(<style>body {BACKGROUND-COLOR: "#ffffcc"; COLOR : "navy"}</style>)",
       R"(<style>body {BACKGROUND-COLOR: #ffffcc; COLOR: navy}</style>)"},
      {"<style>A {COLOR: blue; TEXT-DECORATION: none font-size:10pt;}\r\n"
       "A:visited{COLOR: blue; TEXT-DECORATION: font-size:10pt;}</style>",
       "<style>A {COLOR: blue}\r\nA:visited{COLOR: blue}</style>"},
      {R"(<p>color: "red"; a:b:c stays in the text</p>)",
       R"(<p>color: "red"; a:b:c stays in the text</p>)"},
  };
  for (const auto& [page, expected] : cases) EXPECT_EQ(reading::RepairStyleBlocks(page), expected);
}

// The repair as the regular expressions it replaced did it: "<style...>" to
// the first "</style>" in any letter case, and in it each "{...}" holding
// no other brace. The declarations in one rule are repaired by the code
// under test itself, a single block of a single rule.
QString RepairedByExpressions(const QString& html) {
  static const QRegularExpression styleBlock(
      QStringLiteral("<style[^>]*>.*?</style>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression rule(QStringLiteral("\\{([^{}]*)\\}"));
  const auto declarations = [](const QString& text) {
    return reading::RepairStyleBlocks("<style>{" + text + "}</style>").mid(8).chopped(9);
  };
  QString result;
  qsizetype done = 0;
  for (auto blocks = styleBlock.globalMatch(html); blocks.hasNext();) {
    const auto block = blocks.next();
    result += html.mid(done, block.capturedStart() - done);
    const QString text = block.captured();
    qsizetype inner = 0;
    for (auto rules = rule.globalMatch(text); rules.hasNext();) {
      const auto match = rules.next();
      result += text.mid(inner, match.capturedStart() - inner);
      result += '{' + declarations(match.captured(1)) + '}';
      inner = match.capturedEnd();
    }
    result += text.mid(inner);
    done = block.capturedEnd();
  }
  return result + html.mid(done);
}

TEST(PageTextTest, StyleBlocksAreRepairedWhereTheRegularExpressionsRepairedThem) {
  // Short texts over the characters that matter, with whole tags now and
  // then so that blocks occur at all.
  const QString pieces[] = {"<STYLE type=x>",
                            "</style>",
                            "</STYLE>",
                            "<style>",
                            "a: \"b\"; c:d:e",
                            "<",
                            ">",
                            "/",
                            "{",
                            "}",
                            ":",
                            ";",
                            "\"",
                            "s",
                            "S",
                            "t",
                            "y",
                            "l",
                            "e",
                            " ",
                            "style"};
  std::mt19937 random(23);
  for (int round = 0; round < 20000; ++round) {
    QString html;
    const int length = static_cast<int>(random() % 30);
    for (int i = 0; i < length; ++i) html += pieces[random() % std::size(pieces)];
    ASSERT_EQ(reading::RepairStyleBlocks(html), RepairedByExpressions(html)) << html.toStdString();
  }
}

TEST(PageTextTest, ByteOrderMarksAndUnknownCharsets) {
  const QString title = QStringLiteral("Разметка");
  const QString page = QStringLiteral("<title>%1</title>\r\n<p>текст</p>").arg(title);
  EXPECT_EQ(FindPageTitle("\xEF\xBB\xBF" + page.toUtf8()), title);
  EXPECT_EQ(reading::DecodePage("\xEF\xBB\xBF" + page.toUtf8()), page);
  QByteArray utf16("\xFF\xFE", 2);
  utf16 += Encode("UTF-16LE", page);
  EXPECT_EQ(FindPageTitle(utf16), title);

  // An unknown name falls back to Windows-1251.
  const QByteArray unknown = platform::EncodeCp1251(
      QStringLiteral("<meta charset=\"no-such-code\"><title>%1</title>").arg(title));
  EXPECT_EQ(reading::PageEncoding(unknown), "windows-1251");
  EXPECT_EQ(FindPageTitle(unknown), title);
}

TEST(PageTextTest, AMarkCountsOnlyWhenTheRestOfTheBytesAgree) {
  const QString title = QStringLiteral("Разметка");
  const QString page =
      QStringLiteral("<meta charset=\"windows-1251\"><title>%1</title>").arg(title);
  const QByteArray utf8Mark("\xEF\xBB\xBF");
  const struct {
    const char* name;
    QByteArray bytes;
    QByteArray encoding;
    bool contradicted;
  } cases[] = {
      {"UTF-8 behind its mark", utf8Mark + page.toUtf8(), "UTF-8", false},
      {"Windows-1251 behind a UTF-8 mark", utf8Mark + platform::EncodeCp1251(page), "windows-1251",
       true},
      {"UTF-16 of odd length", QByteArray("\xFF\xFE", 2) + Encode("UTF-16LE", page) + 'x',
       "windows-1251", true},
      {"no mark", platform::EncodeCp1251(page), "windows-1251", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reading::PageEncoding(c.bytes), c.encoding);
    EXPECT_EQ(reading::PageMarkContradicted(c.bytes), c.contradicted);
    if (c.encoding == "windows-1251" && !c.bytes.endsWith('x')) {
      EXPECT_EQ(reading::DecodePage(c.bytes), page);
      EXPECT_EQ(FindPageTitle(c.bytes), title);
    }
  }
}

TEST(PageTextTest, LinesEndAtCrLfLoneCrAndLoneLf) {
  EXPECT_EQ(FindPageTitle("<html>\r<head>\n<title>A</title>"), QStringLiteral("A"));
  EXPECT_EQ(FindPageTitle(platform::EncodeCp1251(QStringLiteral("<title>Раздел\r\n</title>"))),
            QStringLiteral("<title>Раздел"));
  EXPECT_FALSE(FindPageTitle("<html>\r\n<body></body>").has_value());
}

class ScanChaptersTest : public ::testing::Test {
 protected:
  void WritePage(const QString& name, const QString& title) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(platform::EncodeCp1251(
        QStringLiteral("<html>\r\n<head>\r\n<title>%1</title>\r\n</head>\r\n</html>\r\n")
            .arg(title)));
  }
  QTemporaryDir dir;
};

TEST_F(ScanChaptersTest, StopsAtTheFirstMissingNumber) {
  WritePage("pdd001.html", "Один");
  WritePage("PDD002.HTML", "Два");  // letter case of the name does not matter
  WritePage("pdd004.html", "Четыре");
  const reading::ChapterList list = reading::ScanChapters(dir.path(), "pdd");
  EXPECT_EQ(list.pageCount, 2);
  EXPECT_EQ(list.entries, QStringList({"Один", "Два"}));
  EXPECT_TRUE(list.errors.isEmpty());
}

TEST_F(ScanChaptersTest, MissingFirstPageOrFolderGivesNothing) {
  WritePage("pdd002.html", "Два");
  EXPECT_EQ(reading::ScanChapters(dir.path(), "pdd").pageCount, 0);
  EXPECT_TRUE(reading::ScanChapters(dir.path(), "pdd").entries.isEmpty());
  EXPECT_EQ(reading::ScanChapters(dir.filePath("nowhere"), "pdd").pageCount, 0);
}

TEST_F(ScanChaptersTest, PagesWithoutTitleCountButAddNoEntry) {
  WritePage("ts001.html", "Один");
  QFile untitled(dir.filePath("ts002.html"));
  ASSERT_TRUE(untitled.open(QIODevice::WriteOnly));
  untitled.write("<html><body>no title</body></html>");
  untitled.close();
  WritePage("ts003.html", "Три");
  const reading::ChapterList list = reading::ScanChapters(dir.path(), "ts");
  EXPECT_EQ(list.pageCount, 3);
  EXPECT_EQ(list.entries, QStringList({"Один", "Три"}));
}

TEST_F(ScanChaptersTest, AnUnreadablePageIsNamedAndTheRestIsRead) {
  WritePage("mrk001.html", "Один");
  ASSERT_TRUE(QDir(dir.path()).mkdir("mrk002.html"));  // exists, cannot be read as a file
  WritePage("mrk003.html", "Три");
  // Never opened, never read whole.
  testing_support::FifoGuard fifo(dir.filePath("mrk004.html"));
  ASSERT_TRUE(fifo.madeOrFolder());
  WritePage("mrk005.html", "Пять");
  ASSERT_TRUE(QFile::resize(dir.filePath("mrk005.html"), qint64{6} * 1024 * 1024 * 1024));
  WritePage("mrk006.html", "Шесть");
  const reading::ChapterList list = reading::ScanChapters(dir.path(), "mrk");
  EXPECT_EQ(list.pageCount, 6);
  EXPECT_EQ(list.entries, QStringList({"Один", "Три", "Шесть"}));
  ASSERT_EQ(list.errors.size(), 3);
  for (const char* name : {"mrk002.html", "mrk004.html", "mrk005.html"})
    EXPECT_TRUE(list.errors.filter(name).size() == 1) << list.errors.join('\n').toStdString();
  EXPECT_FALSE(fifo.openedForReading());
}

TEST_F(ScanChaptersTest, NumbersPastThreeDigits) {
  for (int k = 1; k <= 1001; ++k) {
    QFile file(dir.filePath(QString::asprintf("rec%03d.html", k)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("<title>") + QByteArray::number(k) + "</title>");
  }
  const reading::ChapterList list = reading::ScanChapters(dir.path(), "rec");
  EXPECT_EQ(list.pageCount, 1001);
  EXPECT_EQ(list.entries.last(), "1001");
}

}  // namespace
