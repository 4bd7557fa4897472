// What the reader keeps of the pages it has shown: the picture cache and
// the kept documents of a view that keeps its pages.

#include "reading/pagecache.h"
#include "reading/CppWebBrowser.h"
#include "tests/reading/browserfixture.h"
#include "tests/support/contentfixture.h"

#include "platform/contentpaths.h"
#include "platform/gifwriter.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using testing_support::ContentTree;

QImage Filled(int width, int height, QColor colour = Qt::darkGreen) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

TEST(PictureCacheTest, DecodesOnceUntilTheFileChanges) {
  ContentTree tree;
  const QString path = tree.path("p.gif");
  ASSERT_TRUE(platform::WriteGif(path, Filled(4, 4)));
  reading::PictureCache cache(1 << 20);
  const QPixmap first = cache.picture(path);
  ASSERT_EQ(first.size(), QSize(4, 4));
  EXPECT_EQ(cache.picture(path).cacheKey(), first.cacheKey());
  ASSERT_TRUE(platform::WriteGif(path, Filled(8, 6)));
  EXPECT_EQ(cache.picture(path).size(), QSize(8, 6));
  EXPECT_EQ(cache.count(), 1);
  tree.writeBytes("broken.gif", "GIF89a");
  EXPECT_TRUE(cache.picture(tree.path("broken.gif")).isNull());
  EXPECT_TRUE(cache.picture(tree.path("missing.gif")).isNull());
}

TEST(PictureCacheTest, StaysWithinItsBytes) {
  ContentTree tree;
  // Each 32 x 32 picture takes 4 KiB decoded; the cache holds ten KiB.
  reading::PictureCache cache(10 * 1024);
  for (int n = 0; n < 6; ++n) {
    const QString path = tree.path(QStringLiteral("p%1.gif").arg(n));
    ASSERT_TRUE(platform::WriteGif(path, Filled(32, 32)));
    EXPECT_FALSE(cache.picture(path).isNull());
    EXPECT_LE(cache.bytes(), cache.maxBytes());
  }
  EXPECT_EQ(cache.count(), 2);
  // One larger than the whole cache is shown, not kept.
  ASSERT_TRUE(platform::WriteGif(tree.path("big.gif"), Filled(64, 64)));
  EXPECT_EQ(cache.picture(tree.path("big.gif")).size(), QSize(64, 64));
  EXPECT_LE(cache.bytes(), cache.maxBytes());
}

QList<QSize> PictureSizes(const QTextDocument* document) {
  QList<QSize> sizes;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat()) continue;
      const QVariant picture =
          document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
      sizes << picture.value<QPixmap>().size();
    }
  return sizes;
}

class KeptPagesTest : public BrowserFixture {
 protected:
  KeptPagesTest() {
    view.KeepShownPages();
    view.resize(300, 200);
  }
};

TEST_F(KeptPagesTest, BackAndForwardReuseAPageWhileItsFileIsUnchanged) {
  Page("a.html", "A");
  Page("b.html", "B");
  view.Navigate(Full("a.html"));
  const QTextDocument* pageA = view.document();
  view.Navigate(Full("b.html"));
  EXPECT_EQ(Text(), "B");
  view.GoBack();
  EXPECT_EQ(Text(), "A");
  EXPECT_EQ(view.document(), pageA);
  // A rewritten page is built anew, with what it holds now.
  Page("b.html", "B2");
  view.GoForward();
  EXPECT_EQ(Text(), "B2");
  // Missing and unreadable pages show as in any view.
  view.Navigate(Full("missing.html"));
  EXPECT_EQ(Text(), "");
  ASSERT_TRUE(QDir(tree.root()).mkdir("locked.html"));
  view.Navigate(Full("locked.html"));
  EXPECT_TRUE(Text().contains("locked.html")) << Text().toStdString();
  view.GoBack();
  view.GoBack();
  EXPECT_EQ(Text(), "B2");
}

TEST_F(KeptPagesTest, APictureReplacedOnDiskIsReadAgain) {
  Page("FILE/t1.html", "<img src=\"p.gif\">");
  ASSERT_TRUE(platform::WriteGif(tree.path("FILE/p.gif"), Filled(4, 4)));
  view.Navigate(Full("FILE\\t1.html"));
  ASSERT_EQ(PictureSizes(view.document()), QList<QSize>({QSize(4, 4)}));
  ASSERT_TRUE(platform::WriteGif(tree.path("FILE/p.gif"), Filled(8, 6)));
  view.Navigate(Full("FILE\\t1.html"));
  EXPECT_EQ(PictureSizes(view.document()), QList<QSize>({QSize(8, 6)}));
}

TEST_F(KeptPagesTest, KeepsOnlyTheLastFewPages) {
  for (int n = 0; n < 6; ++n) {
    Page(QStringLiteral("p%1.html").arg(n), QString::number(n));
    view.Navigate(Full(QStringLiteral("p%1.html").arg(n)));
    EXPECT_EQ(Text(), QString::number(n));
  }
  EXPECT_LE(view.findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).size(), 4);
  for (int n = 4; n >= 0; --n) {
    view.GoBack();
    EXPECT_EQ(Text(), QString::number(n));
  }
}

// A page goes in with the vertical bar held shown (so that a long page is
// laid out once); afterwards the bar is there only when the page needs it,
// the page is laid out at the width it is shown at, and a view's own policy
// stands.
TEST_F(KeptPagesTest, TheVerticalBarIsShownOnlyForAPageThatNeedsIt) {
  Page("long.html", QStringLiteral("<p>line</p>").repeated(80));
  Page("short.html", "short");
  view.show();
  const auto barShown = [this] { return view.verticalScrollBar()->isVisibleTo(&view); };
  const auto laidOutAtShownWidth = [this] {
    return view.document()->pageSize().width() == view.viewport()->width();
  };
  for (int round = 0; round < 2; ++round) {
    view.Navigate(Full("long.html"));
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(laidOutAtShownWidth());
    view.Navigate(Full("short.html"));
    EXPECT_FALSE(barShown());
    EXPECT_TRUE(laidOutAtShownWidth());
  }
  view.GoBack();
  EXPECT_TRUE(barShown());
  EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.GoForward();
  view.GoBack();
  EXPECT_FALSE(barShown());
  EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

}  // namespace
