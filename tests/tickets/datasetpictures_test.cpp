// The "image" fields of an exam data set as the ticket import and the
// content tool read them.

#include "tickets/datasetpictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tickets::DatasetPictures;

class DatasetPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"images/signs/1.1.png", "images/markup/1.1.png", "images/A_B/q1.jpg",
                             "images/A_B/Q2.JPG", "images/no_image.jpg", "outside/x.png"}) {
      const QString path = data.filePath(QString::fromLatin1(file));
      QDir().mkpath(QFileInfo(path).path());
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
  }
  QString in(const char* relative) const {
    return *relative ? QDir(data.path()).absoluteFilePath(QString::fromLatin1(relative))
                     : QString();
  }
  QTemporaryDir data;
};

TEST_F(DatasetPicturesTest, EveryFormOfPathLeadsToItsFileOrToNone) {
  struct Case {
    const char* image;
    const char* file;  // relative to the data set; "" for none
  } const cases[] = {
      {"./images/signs/1.1.png", "images/signs/1.1.png"},
      {"images\\signs\\1.1.png", "images/signs/1.1.png"},
      {"././images/markup/1.1.png", "images/markup/1.1.png"},
      {"  ./images/A_B/q1.jpg  ", "images/A_B/q1.jpg"},
      // A folder the picture is not in: by file name...
      {"./tmp/images/A_B/q1.jpg", "images/A_B/q1.jpg"},
      {"./tmp/images/A_B/q2.jpg", "images/A_B/Q2.JPG"},
      // ...and where two folders hold the name, the one the path names.
      {"./tmp/images/markup/1.1.png", "images/markup/1.1.png"},
      {"./tmp/signs/1.1.png", "images/signs/1.1.png"},
      {"./images/no_image.jpg", ""},
      {"", ""},
      {"   ", ""},
      {"./images/A_B/gone.jpg", ""},
      {"../outside/x.png", ""},
      {"outside/x.png", "outside/x.png"},
      {"./images/A_B", ""},
  };
  const DatasetPictures pictures(data.path());
  for (const Case& c : cases)
    EXPECT_EQ(pictures.file(QString::fromLatin1(c.image)), in(c.file)) << c.image;
}

TEST_F(DatasetPicturesTest, OnlyTheEmptyFieldAndThePlaceholderNameNoPicture) {
  EXPECT_FALSE(DatasetPictures::NamesPicture(""));
  EXPECT_FALSE(DatasetPictures::NamesPicture(" ./ "));
  EXPECT_FALSE(DatasetPictures::NamesPicture("./images/NO_IMAGE.jpg"));
  EXPECT_TRUE(DatasetPictures::NamesPicture("./images/A_B/gone.jpg"));
}

TEST(PictureCopyName, KeepsLatinLettersDigitsUnderscoresAndDashes) {
  EXPECT_EQ(tickets::PictureCopyName("/d/images/A_B/q 1-(2).jpg"), "q_1-_2_");
  EXPECT_EQ(tickets::PictureCopyName("/d/a.b.jpg"), "a_b");
  EXPECT_EQ(tickets::PictureCopyName("/d/Знак.png"), "____");
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST(IsJpegCutShort, AJpegWithoutItsEndMarkerAfterThePictureDataIsCutShort) {
  QImage photo(120, 80, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 2, y * 3, x + y));
  const QByteArray jpeg = encoded(photo, "JPG");
  // A thumbnail in an Exif segment before the picture brings an end marker
  // of its own, which must not count.
  const QByteArray thumbnail = encoded(photo.scaled(16, 10), "JPG");
  const qsizetype length = thumbnail.size() + 8;
  const QByteArray exif = QByteArray("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) +
                          QByteArray("Exif\0\0", 6) + thumbnail;
  const QByteArray withThumbnail = jpeg.left(2) + exif + jpeg.mid(2);
  const QByteArray png = encoded(photo, "PNG");
  struct Case {
    const char* what;
    QByteArray bytes;
    bool cutShort;
  } const cases[] = {
      {"whole", jpeg, false},
      {"whole, with a thumbnail", withThumbnail, false},
      {"with bytes after its end", jpeg + QByteArray(5, '\0'), false},
      {"cut in half", jpeg.left(jpeg.size() / 2), true},
      {"cut before its last two bytes", jpeg.chopped(2), true},
      {"with a thumbnail, cut", withThumbnail.chopped(20), true},
      {"only its head", jpeg.left(20), true},
      {"a PNG cut in half (its reader fails on it)", png.left(png.size() / 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(tickets::IsJpegCutShort(c.bytes), c.cutShort) << c.what;
}

}  // namespace
