// The picture control: one decode per picture, animations decoded frame by
// frame, a stretched animation drawn to the size shown.

#include "platform/rxgifanimator.h"

#include "platform/contenterror.h"
#include "platform/gifwriter.h"
#include "platform/testplatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QImage Filled(QColor colour, QSize size = {6, 4}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

class PictureControlTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  QString WriteFrames() {
    const QString file = path("frames.gif");
    EXPECT_TRUE(platform::WriteAnimatedGif(
        file, {Filled(Qt::red), Filled(Qt::green), Filled(Qt::blue)}, 10));
    return file;
  }

  QTemporaryDir dir;
  TRxGIFAnimator picture;
};

TEST_F(PictureControlTest, AnAnimationShowsItsFramesInTurnAndStartsOver) {
  picture.LoadFromFile(WriteFrames());
  EXPECT_EQ(picture.PictureSize(), QSize(6, 4));
  EXPECT_FALSE(picture.IsAnimating());  // until asked
  std::vector<QColor> shown;
  for (int i = 0; i < 5; ++i) {
    shown.push_back(picture.CurrentFrame().pixelColor(0, 0));
    picture.ShowNextFrame();
  }
  EXPECT_EQ(shown, (std::vector<QColor>{Qt::red, Qt::green, Qt::blue, Qt::red, Qt::green}));
  picture.SetAnimate(true);
  EXPECT_TRUE(picture.IsAnimating());
  picture.SetAnimate(false);
  EXPECT_FALSE(picture.IsAnimating());
}

TEST_F(PictureControlTest, AStretchedAnimationFillsTheControl) {
  picture.LoadFromFile(WriteFrames());
  picture.SetStretch(true);
  picture.resize(60, 40);
  const QImage drawn = picture.grab().toImage();
  for (const QPoint point : {QPoint(1, 1), QPoint(30, 20), QPoint(58, 38)})
    EXPECT_EQ(drawn.pixelColor(point), QColor(Qt::red)) << point.x() << "," << point.y();
}

TEST_F(PictureControlTest, AStillPictureSizesTheControl) {
  ASSERT_TRUE(platform::WriteGif(path("still.gif"), Filled(Qt::blue, {9, 7})));
  picture.LoadFromFile(path("still.gif"));
  EXPECT_EQ(picture.size(), QSize(9, 7));
  EXPECT_EQ(picture.pixmap().size(), QSize(9, 7));
  EXPECT_TRUE(picture.CurrentFrame().isNull());
}

TEST_F(PictureControlTest, ARefusedFileLeavesThePictureShownBefore) {
  ASSERT_TRUE(platform::WriteGif(path("still.gif"), Filled(Qt::blue, {9, 7})));
  picture.LoadFromFile(path("still.gif"));
  // A header that promises a picture the file does not hold.
  QFile whole(path("still.gif"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QFile cut(path("cut.gif"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(whole.read(20));
  cut.close();
  for (const QString& refused : {path("cut.gif"), path("missing.gif"), dir.path()}) {
    EXPECT_THROW(picture.LoadFromFile(refused), platform::ContentError) << refused.toStdString();
    EXPECT_EQ(picture.FileName(), path("still.gif"));
    EXPECT_EQ(picture.pixmap().size(), QSize(9, 7));
  }
}

TEST(PictureControl, AnAnimationCoveredByAnotherWindowPausesUntilItIsSeenAgain) {
  QTemporaryDir dir;
  const QString file = dir.filePath("frames.gif");
  // Frames a minute apart: the test calls for each frame itself, so the
  // control's own timer must not move on meanwhile, however slow the machine.
  ASSERT_TRUE(platform::WriteAnimatedGif(
      file, {Filled(Qt::red), Filled(Qt::green), Filled(Qt::blue)}, 6000));
  QMdiArea area;
  area.resize(400, 300);
  auto* picture = new TRxGIFAnimator();
  picture->LoadFromFile(file);
  picture->SetStretch(true);
  picture->SetAnimate(true);
  QMdiSubWindow* behind = area.addSubWindow(picture);
  behind->resize(200, 150);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  picture->FrameDue();
  EXPECT_EQ(picture->CurrentFrame().pixelColor(0, 0), QColor(Qt::green));  // seen: goes on

  QMdiSubWindow* cover = area.addSubWindow(new QWidget());
  cover->showMaximized();
  QCoreApplication::processEvents();
  picture->FrameDue();
  EXPECT_FALSE(picture->IsAnimating());
  EXPECT_TRUE(picture->CurrentFrame().isNull());  // nothing decoded held meanwhile

  delete cover;
  QCoreApplication::processEvents();
  picture->repaint();  // what uncovering it brings
  EXPECT_EQ(picture->CurrentFrame().pixelColor(0, 0), QColor(Qt::green));  // the same frame
  EXPECT_TRUE(picture->IsAnimating());
  picture->FrameDue();
  EXPECT_EQ(picture->CurrentFrame().pixelColor(0, 0), QColor(Qt::blue));  // and on from it
}

// Another program's window over ours is known only to the system, which
// says so by not exposing our window; the picture is not painted again when
// the window is exposed, so the expose itself resumes it.
TEST(PictureControl, AnAnimationInAWindowTheSystemDoesNotExposePausesUntilExposed) {
  platform::ScopedTestPlatform system;
  QTemporaryDir dir;
  const QString file = dir.filePath("frames.gif");
  ASSERT_TRUE(platform::WriteAnimatedGif(
      file, {Filled(Qt::red), Filled(Qt::green), Filled(Qt::blue)}, 6000));
  TRxGIFAnimator picture;
  picture.LoadFromFile(file);
  picture.SetAnimate(true);
  picture.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture));
  QWindow* window = picture.windowHandle();

  system->windowsExposed = false;
  picture.FrameDue();
  EXPECT_FALSE(picture.IsAnimating());
  EXPECT_TRUE(picture.CurrentFrame().isNull());
  QExposeEvent stillCovered{QRegion()};
  QCoreApplication::sendEvent(window, &stillCovered);
  QCoreApplication::processEvents();
  EXPECT_FALSE(picture.IsAnimating());

  system->windowsExposed = true;
  QExposeEvent uncovered{QRegion(picture.rect())};
  QCoreApplication::sendEvent(window, &uncovered);
  QCoreApplication::processEvents();
  EXPECT_TRUE(picture.IsAnimating());
  EXPECT_EQ(picture.CurrentFrame().pixelColor(0, 0), QColor(Qt::red));  // the same frame
  picture.FrameDue();
  EXPECT_EQ(picture.CurrentFrame().pixelColor(0, 0), QColor(Qt::green));
}

}  // namespace
