// Pages the HTML view refuses before Qt lays them out: the measure itself,
// and the view showing the refusal in place of the page.

#include "reading/pagelimits.h"
#include "reading/CppWebBrowser.h"
#include "tests/support/contentfixture.h"

#include "platform/contentpaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using reading::MeasurePage;

QString Repeat(const char* text, int times) { return QString::fromLatin1(text).repeated(times); }

QString Nested(const char* open, const char* close, int levels) {
  return Repeat(open, levels) + "x" + Repeat(close, levels);
}

struct Shape {
  const char* name;
  QString html;
  qsizetype bytes;  // 0: the size of the text
  int line;         // where the breach is reported
  const char* reason;
};

// Every shape that froze the window, and one line of text before it so the
// reported line is seen to be the breach's.
std::vector<Shape> RefusedShapes() {
  const QString head = QStringLiteral("<html><body>\n");
  return {
      {"nested tables", head + Nested("<table><tr><td>", "</td></tr></table>", 25), 0, 2,
       "вложены глубже 8"},
      {"3000 nested tables", head + Nested("<table><tr><td>", "</td></tr></table>", 3000), 0, 2,
       "вложены глубже 8"},
      {"nested lists", head + Nested("<ul><li>", "</li></ul>", 20000), 0, 2, "вложены глубже 8"},
      {"nested bold", head + Nested("<b>", "</b>", 50000), 0, 2, "теги вложены глубже 64"},
      {"a long word", head + Repeat("x", 200 * 1024), 0, 2, "слово длиннее 10000"},
      {"a long word of bold letters", head + Repeat("<b>x</b>", 10001), 0, 2,
       "слово длиннее 10000"},
      {"pictures without a space", head + Repeat("<img src=\"a.gif\">", 50000), 0, 2,
       "рисунков в одном абзаце"},
      {"a word of pictures and letters", head + Repeat("<img src=\"a.gif\">xxxxxxxxxx", 1000), 0, 2,
       "слово длиннее 10000"},
      {"pictures in one paragraph", head + Repeat("<img src=\"a.gif\"> ", 5000), 0, 2,
       "рисунков в одном абзаце"},
      {"more than 2 MB", head + Repeat("word ", 100), reading::kMaxPageBytes + 1, 0, "больше 2 МБ"},
  };
}

TEST(PageLimitsTest, RefusesEveryShapeThatFreezesTheLayout) {
  for (const Shape& shape : RefusedShapes()) {
    SCOPED_TRACE(shape.name);
    const auto breach = MeasurePage(shape.bytes ? shape.bytes : shape.html.size(), shape.html);
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->line, shape.line);
    EXPECT_TRUE(breach->reason.contains(QString::fromUtf8(shape.reason)))
        << breach->reason.toStdString();
  }
}

TEST(PageLimitsTest, TakesWhatRealPagesHold) {
  const struct {
    const char* name;
    QString html;
  } kept[] = {
      {"eight nested tables", Nested("<table><tr><td>", "</td></tr></table>", 8)},
      {"cells and paragraphs without end tags",
       "<table>" + Repeat("<tr><td>a<td>b<p>c<p>d", 500) + "</table>" + Repeat("<li>x", 500)},
      {"a word of 10000 letters", Repeat("x", 10000)},
      {"entities count as one letter", Repeat("&nbsp;", 10000)},
      {"a long style block", "<style>" + Repeat("p{color:red}", 2000) + "</style>text"},
      {"pictures in paragraphs", Repeat("<p><img src=\"a.gif\"></p>", 5000)},
      {"many short words", Repeat("word ", 400000)},
      {"unclosed and stray tags", Repeat("<b>x</i></table>", 60) + "<" + Repeat("&", 20)},
  };
  for (const auto& page : kept) {
    SCOPED_TRACE(page.name);
    const auto breach = MeasurePage(page.html.size(), page.html);
    EXPECT_FALSE(breach) << breach->reason.toStdString();
  }
}

TEST(PageLimitsTest, TheViewShowsTheRefusalNamingTheFileAndTheReason) {
  testing_support::ContentTree tree;
  TCppWebBrowser view;
  view.resize(600, 400);
  for (const Shape& shape : RefusedShapes()) {
    if (shape.bytes) continue;  // a file over 2 MB is shown below
    SCOPED_TRACE(shape.name);
    tree.writeBytes("FILE/hostile.html", shape.html.toLatin1());
    view.Navigate(ProgramDir() + "\\FILE\\hostile.html");
    const QString text = view.toPlainText();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(tree.path("FILE/hostile.html"))));
    EXPECT_TRUE(text.contains(QString::fromUtf8(shape.reason)));
    EXPECT_TRUE(text.contains(QStringLiteral("строка 2")));
  }
  tree.writeBytes("FILE/big.html", QByteArray(reading::kMaxPageBytes + 1, 'a').replace(0, 1, " "));
  view.Navigate(ProgramDir() + "\\FILE\\big.html");
  EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("больше 2 МБ")));
  EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("big.html")));
}

}  // namespace
