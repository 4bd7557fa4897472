#include "platform/gifwriter.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage picture(const QColor& color) {
  QImage image(40, 30, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(5, 5, 20, 10, color);
  return image;
}

TEST(GifWriterTest, WritesAPictureQtReadsBackWithTransparency) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ts010101.gif");
  QString error;
  ASSERT_TRUE(platform::WriteGif(path, picture(Qt::red), &error)) << error.toStdString();
  QImageReader reader(path);
  EXPECT_EQ(reader.format(), "gif");
  const QImage read = reader.read();
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.size(), QSize(40, 30));
  EXPECT_EQ(QColor(read.pixel(10, 10)), QColor(Qt::red));
  EXPECT_EQ(qAlpha(read.pixel(0, 0)), 0);
}

TEST(GifWriterTest, WritesAnAnimation) {
  QTemporaryDir dir;
  const QString path = dir.filePath("fon.gif");
  ASSERT_TRUE(platform::WriteAnimatedGif(
      path, {picture(Qt::red), picture(Qt::blue), picture(Qt::green)}, 10));
  QImageReader reader(path);
  EXPECT_TRUE(reader.supportsAnimation());
  EXPECT_EQ(reader.imageCount(), 3);
}

TEST(GifWriterTest, ReportsAPathItCannotWrite) {
  QString error;
  EXPECT_FALSE(platform::WriteGif("/nonexistent-dir/x.gif", picture(Qt::red), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace

namespace {

TEST(GifWriterTest, KeepsTransparencyOfAPictureWithManyColours) {
  QImage image(256, 64, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int x = 0; x < 256; ++x)
    for (int y = 8; y < 64; ++y) image.setPixel(x, y, qRgb(x, y * 4, 255 - x));
  QTemporaryDir dir;
  const QString path = dir.filePath("many.gif");
  ASSERT_TRUE(platform::WriteGif(path, image));
  const QImage read(path);
  EXPECT_EQ(qAlpha(read.pixel(3, 3)), 0);
  EXPECT_EQ(qAlpha(read.pixel(100, 30)), 255);
  EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::ReadOther);
}

}  // namespace
