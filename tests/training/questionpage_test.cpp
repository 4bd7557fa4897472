// The question page builder: the exact bytes of a page and where it goes.

#include "training/questionpage.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "tests/training/drillfixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace training_tests {
namespace {

QByteArray Page(const QByteArray& body, int text, int link) {
  const QByteArray t = QByteArray::number(text);
  const QByteArray l = QByteArray::number(link);
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//RU\">\r\n"
         "<html><head><title>Help</title><style>\r\n"
         "P {color : black; align : left; font-size :" +
         t +
         "pt;text-indent:20pt;}\r\n"
         "A {COLOR: blue; FONT-FAMILY: monospace; TEXT-DECORATION: none font-size:" +
         l +
         "pt;}\r\n"
         "A:visited{COLOR: blue; FONT-FAMILY: monospace; TEXT-DECORATION: font-size:" +
         l +
         "pt;}\r\n"
         "A:active {COLOR: aqua; FONT-FAMILY: monospace; TEXT-DECORATION: none font-size:" +
         l +
         "pt;}\r\n"
         "A:hover {COLOR: red; FONT-FAMILY: monospace; TEXT-DECORATION: none font-size:" +
         l +
         "pt;}\r\n"
         "body {BACKGROUND-COLOR: \"#ffffcc\"; COLOR : \"navy\"}</style></head><body><p>\r\n" +
         body + "\r\n</body></html>\r\n";
}

TEST(QuestionPageTest, ExactBytes) {
  struct Case {
    QString body;
    int fontSize;
    QByteArray bodyBytes;
  };
  const Case cases[] = {
      {"№ 1  Главная дорога", 8, "\xb9 1  \xc3\xeb\xe0\xe2\xed\xe0\xff \xe4\xee\xf0\xee\xe3\xe0"},
      {"", 8, ""},
      {"<b>жирный</b><table><tr><td><img src=\"x.gif\"></td></tr></table>", 9,
       "<b>\xe6\xe8\xf0\xed\xfb\xe9</b><table><tr><td><img src=\"x.gif\"></td></tr></table>"},
      {"first\nsecond", 20, "first\nsecond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    EXPECT_EQ(training::QuestionPageBytes(c.body, c.fontSize),
              Page(c.bodyBytes, c.fontSize + 4, c.fontSize + 2));
  }
}

class PageBuilderTest : public DrillTest {};

TEST_F(PageBuilderTest, WritesThePageWithTheFontSizeOfTheMomentAndOverwrites) {
  TBil& window = open(tmSignNames);
  window.BuildQuestionPage("первый", "t1");
  window.SetFontSize(9);  // raised while the window is open
  window.BuildQuestionPage("второй", "t1");
  EXPECT_EQ(tree.readBytes("FILE/t1.html"), Page("\xe2\xf2\xee\xf0\xee\xe9", 13, 11));
  EXPECT_EQ(tree.readLines("FILE/t1.html").size(), 10);
  window.BuildQuestionPage("", "t3");
  EXPECT_EQ(tree.readLines("FILE/t3.html").at(8), "");
}

TEST_F(PageBuilderTest, FailureNamesTheFile) {
  TBil& window = open(tmSignNames);
  QDir(tree.path("FILE")).removeRecursively();
  try {
    window.BuildQuestionPage("текст", "t2");
    FAIL() << "no error";
  } catch (const platform::ContentError& error) {
    EXPECT_TRUE(error.message().contains(platform::ContentPath("\\FILE\\t2.html")))
        << error.message().toStdString();
  }
  EXPECT_THROW(window.BuildQuestionPage("текст", "../t2"), platform::ContentError);
}

}  // namespace
}  // namespace training_tests
