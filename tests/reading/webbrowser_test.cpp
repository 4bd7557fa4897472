// The HTML view: reading pages anew, its own history, encodings, pictures
// and links resolved inside the content tree only.

#include "reading/CppWebBrowser.h"
#include "reading/pagecache.h"
#include "tests/reading/browserfixture.h"
#include "tests/support/contentfixture.h"
#include "tests/support/fifoguard.h"

#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/gifwriter.h"
#include "training/questionpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::ContentTree;

QImage Filled(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  return image;
}

using WebBrowserTest = BrowserFixture;

TEST_F(WebBrowserTest, RepeatedNavigateShowsTheCurrentContents) {
  Page("FILE/t1.html", QStringLiteral("первый"));
  view.Navigate(Full("FILE\\t1.html"));
  EXPECT_EQ(Text(), QStringLiteral("первый"));
  Page("FILE/t1.html", QStringLiteral("второй"));
  view.Navigate(Full("FILE\\t1.html"));
  EXPECT_EQ(Text(), QStringLiteral("второй"));
  EXPECT_EQ(view.CurrentPath(), Full("FILE\\t1.html"));
  EXPECT_EQ(view.HistoryLength(), 2);
}

TEST_F(WebBrowserTest, AQuestionPageShowsItsBackgroundColour) {
  tree.writeBytes("FILE/t1.html", training::QuestionPageBytes(QStringLiteral("№ 1  текст"), 8));
  view.resize(300, 200);
  view.Navigate(Full("FILE\\t1.html"));
  view.show();
  const QImage shown = view.viewport()->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(250, 150)), QColor(0xff, 0xff, 0xcc));
  EXPECT_TRUE(Text().endsWith(QStringLiteral("текст")));
}

TEST_F(WebBrowserTest, PathsAreMatchedWithoutRegardToLetterCase) {
  Page("File/TrafficSigns/TS001.HTML", QStringLiteral("знаки"));
  view.Navigate(Full("FILE\\trafficsigns\\ts001.html"));
  EXPECT_EQ(Text(), QStringLiteral("знаки"));
  EXPECT_EQ(view.LoadedPath(), tree.path("File/TrafficSigns/TS001.HTML"));
}

TEST_F(WebBrowserTest, HistoryBackAndForwardStopAtTheEnds) {
  Page("a.html", "A");
  Page("b.html", "B");
  Page("c.html", "C");
  view.GoBack();  // nothing yet: nothing happens
  view.GoForward();
  EXPECT_EQ(view.HistoryLength(), 0);
  view.Navigate(Full("a.html"));
  view.Navigate(Full("b.html"));
  view.Navigate(Full("c.html"));
  view.GoForward();
  EXPECT_EQ(Text(), "C");
  view.GoBack();
  EXPECT_EQ(Text(), "B");
  view.GoBack();
  EXPECT_EQ(Text(), "A");
  view.GoBack();
  EXPECT_EQ(Text(), "A");
  EXPECT_FALSE(view.CanGoBack());
  view.GoForward();
  view.GoForward();
  EXPECT_EQ(Text(), "C");
  EXPECT_FALSE(view.CanGoForward());
  // A step back re-reads the page as it is now.
  Page("b.html", "B2");
  view.GoBack();
  EXPECT_EQ(Text(), "B2");
  // A new step after going back drops the steps ahead.
  view.Navigate(Full("a.html"));
  EXPECT_FALSE(view.CanGoForward());
  EXPECT_EQ(view.HistoryLength(), 3);
}

TEST_F(WebBrowserTest, MissingOrUnreadablePages) {
  Page("a.html", "A");
  view.Navigate(Full("a.html"));
  view.Navigate(Full("missing.html"));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(view.CurrentPath(), Full("missing.html"));
  EXPECT_EQ(view.HistoryLength(), 2);
  // A directory in the place of a page stands for a file that cannot be read.
  ASSERT_TRUE(QDir(tree.root()).mkdir("locked.html"));
  view.Navigate(Full("locked.html"));
  EXPECT_TRUE(Text().contains("locked.html")) << Text().toStdString();
  view.Navigate(Full("..\\outside.html"));
  EXPECT_EQ(Text(), "");
  view.GoBack();
  view.GoBack();
  view.GoBack();
  EXPECT_EQ(Text(), "A");
}

TEST_F(WebBrowserTest, HonoursTheDeclaredCharset) {
  const QString text = QStringLiteral("Правила дорожного движения");
  tree.writeBytes(
      "utf8.html",
      QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
          .arg(text)
          .toUtf8());
  view.Navigate(Full("utf8.html"));
  EXPECT_EQ(Text(), text);
  tree.writeBytes("ansi.html",
                  platform::EncodeCp1251(QStringLiteral("<html><body>%1</body></html>").arg(text)));
  view.Navigate(Full("ansi.html"));
  EXPECT_EQ(Text(), text);
}

// The pictures of the document, in order, by the size they loaded with.
QList<QSize> LoadedPictures(const TCppWebBrowser& view) {
  QList<QSize> sizes;
  QTextDocument* document = view.document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat()) continue;
      const QVariant picture =
          document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
      QImage image;
      if (picture.userType() == QMetaType::QByteArray) image.loadFromData(picture.toByteArray());
      if (picture.userType() == QMetaType::QImage) image = picture.value<QImage>();
      if (picture.userType() == QMetaType::QPixmap) image = picture.value<QPixmap>().toImage();
      sizes << image.size();
    }
  }
  return sizes;
}

TEST_F(WebBrowserTest, PicturesResolveRelativeToThePageInAnyLetterCase) {
  ASSERT_TRUE(QDir().mkpath(tree.path("FILE/TrafficSigns/Images")));
  ASSERT_TRUE(
      platform::WriteGif(tree.path("FILE/TrafficSigns/Images/ts010101.gif"), Filled(12, 7)));
  ASSERT_TRUE(platform::WriteGif(tree.path("FILE/shared.gif"), Filled(5, 3)));
  // A picture beside the tree, reached by ".." and by an absolute path.
  QTemporaryDir outside;
  const QString secret = outside.filePath("secret.gif");
  ASSERT_TRUE(platform::WriteGif(secret, Filled(9, 9)));
  const QString escape = "../../../" + QFileInfo(outside.path()).fileName() + "/secret.gif";
  ASSERT_TRUE(QFileInfo::exists(tree.path("FILE/TrafficSigns/" + escape)));
  Page("FILE/TrafficSigns/ts001.html",
       QStringLiteral("<img src=\"images/TS010101.GIF\"><img src=\"images\\ts010101.gif\">"
                      "<img src=\"../shared.gif\"><img src=\"%1\"><img src=\"%2\">"
                      "<img src=\"%3\">")
           .arg(escape, QUrl::fromLocalFile(secret).toString(), secret));
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept pages" : "one page");
    if (kept) view.KeepShownPages();
    view.Navigate(Full("FILE\\TrafficSigns\\ts001.html"));
    // Drawn, so that Qt has looked for every picture its own way too.
    view.resize(400, 300);
    view.grab();
    const QList<QSize> sizes = LoadedPictures(view);
    ASSERT_EQ(sizes.size(), 6);
    EXPECT_EQ(sizes[0], QSize(12, 7));
    EXPECT_EQ(sizes[1], QSize(12, 7));
    EXPECT_EQ(sizes[2], QSize(5, 3));  // ".." that stays inside the tree
    // ".." that leaves the tree, a file URL and a bare absolute path outside
    // it: the mark of a missing picture, never the file.
    const QSize refused = reading::RefusedPicture().size();
    EXPECT_EQ(sizes.mid(3), QList<QSize>(3, refused));
    EXPECT_NE(refused, QSize(9, 9));
  }
}

// What a page may name but never gets: a FIFO (its open would wait for a
// writer, freezing the window), a sparse picture of 6 GB (read whole, it
// would take 6 GB) and a folder, in the tree and outside it.
TEST_F(WebBrowserTest, APictureThatWouldBlockOrFillTheMemoryIsRefusedAtOnce) {
  QTemporaryDir outside;
  ASSERT_TRUE(QDir().mkpath(tree.path("FILE")));
  testing_support::FifoGuard inTree(tree.path("FILE/pipe.gif"));
  testing_support::FifoGuard beside(outside.filePath("pipe.gif"));
  ASSERT_TRUE(inTree.madeOrFolder() && beside.madeOrFolder());
  tree.writeBytes("FILE/huge.gif", "GIF89a");
  ASSERT_TRUE(QFile::resize(tree.path("FILE/huge.gif"), qint64{6} * 1024 * 1024 * 1024));
  ASSERT_TRUE(QDir().mkpath(tree.path("FILE/folder.gif")));
  Page("FILE/t1.html", QStringLiteral("<img src=\"pipe.gif\"><img src=\"%1\"><img src=\"huge.gif\">"
                                      "<img src=\"folder.gif\"><img src=\"%2\">")
                           .arg(outside.filePath("pipe.gif"),
                                QUrl::fromLocalFile(outside.filePath("pipe.gif")).toString()));
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept pages" : "one page");
    if (kept) view.KeepShownPages();
    view.Navigate(Full("FILE\\t1.html"));
    view.resize(400, 300);
    view.grab();
    EXPECT_EQ(LoadedPictures(view), QList<QSize>(5, reading::RefusedPicture().size()));
  }
  EXPECT_FALSE(inTree.openedForReading());
  EXPECT_FALSE(beside.openedForReading());
}

// A page itself that is no regular file, or far too large, is named, not read.
TEST_F(WebBrowserTest, APageThatWouldBlockOrFillTheMemoryIsNamedNotRead) {
  ASSERT_TRUE(QDir().mkpath(tree.path("FILE")));
  testing_support::FifoGuard fifo(tree.path("FILE/pipe.html"));
  ASSERT_TRUE(fifo.madeOrFolder());
  tree.writeBytes("FILE/huge.html", "<html>");
  ASSERT_TRUE(QFile::resize(tree.path("FILE/huge.html"), qint64{6} * 1024 * 1024 * 1024));
  view.Navigate(Full("FILE\\pipe.html"));
  EXPECT_TRUE(Text().startsWith("Не удается открыть страницу")) << Text().toStdString();
  view.Navigate(Full("FILE\\huge.html"));
  EXPECT_TRUE(Text().contains("huge.html")) << Text().toStdString();
  EXPECT_FALSE(fifo.openedForReading());
}

TEST_F(WebBrowserTest, ARewrittenPictureIsReadAgain) {
  Page("FILE/t1.html", "<img src=\"p.gif\">");
  ASSERT_TRUE(platform::WriteGif(tree.path("FILE/p.gif"), Filled(4, 4)));
  view.Navigate(Full("FILE\\t1.html"));
  ASSERT_EQ(LoadedPictures(view), QList<QSize>({QSize(4, 4)}));
  ASSERT_TRUE(platform::WriteGif(tree.path("FILE/p.gif"), Filled(8, 6)));
  view.Navigate(Full("FILE\\t1.html"));
  EXPECT_EQ(LoadedPictures(view), QList<QSize>({QSize(8, 6)}));
}

// The decoded pictures are shared by the page views that keep their pages
// and go with the last of them, whatever views that keep none (a drill's
// questions) stay open.
TEST(PageViewsTest, TheSharedPicturesGoWithTheLastViewThatKeepsPages) {
  ContentTree tree;
  tree.writeLines("FILE/t1.html", {"<html><body><img src=\"p.gif\"></body></html>"});
  ASSERT_TRUE(platform::WriteGif(tree.path("FILE/p.gif"), Filled(4, 4)));
  auto first = std::make_unique<TCppWebBrowser>();
  auto second = std::make_unique<TCppWebBrowser>();
  TCppWebBrowser keepsNone;
  first->KeepShownPages();
  second->KeepShownPages();
  first->Navigate(ProgramDir() + "\\FILE\\t1.html");
  ASSERT_EQ(LoadedPictures(*first), QList<QSize>({QSize(4, 4)}));
  ASSERT_EQ(reading::ReaderPicturesKept(), 1);
  first.reset();
  EXPECT_EQ(reading::ReaderPicturesKept(), 1);  // the second may show it again
  second.reset();
  EXPECT_EQ(reading::ReaderPicturesKept(), 0);
  keepsNone.Navigate(ProgramDir() + "\\FILE\\t1.html");
  EXPECT_EQ(LoadedPictures(keepsNone), QList<QSize>({QSize(4, 4)}));
  EXPECT_EQ(reading::ReaderPicturesKept(), 0);  // decoded for itself alone
}

TEST_F(WebBrowserTest, LocalLinksAreFollowedAsHistoryStepsExternalOnesAreNot) {
  Page("FILE/PDD/pdd001.html", "<a href=\"PDD002.html#p3\">дальше</a>");
  Page("FILE/PDD/pdd002.html", "Второй");
  view.Navigate(Full("FILE\\PDD\\pdd001.html"));
  emit view.anchorClicked(QUrl("http://example.com/page.html"));
  emit view.anchorClicked(QUrl("mailto:someone@example.com"));
  emit view.anchorClicked(QUrl("../../../etc/passwd"));
  EXPECT_EQ(view.HistoryLength(), 1);
  emit view.anchorClicked(QUrl("PDD002.html#p3"));
  EXPECT_EQ(Text(), QStringLiteral("Второй"));
  EXPECT_EQ(view.LoadedPath(), tree.path("FILE/PDD/pdd002.html"));
  EXPECT_EQ(view.HistoryLength(), 2);
  view.GoBack();
  EXPECT_EQ(Text(), QStringLiteral("дальше"));
  emit view.anchorClicked(QUrl("#top"));
  EXPECT_EQ(view.HistoryLength(), 2);
  EXPECT_TRUE(view.CanGoBack());
  EXPECT_EQ(Text(), QStringLiteral("дальше"));
}

}  // namespace
