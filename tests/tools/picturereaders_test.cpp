// The import's check of its picture readers: formats are told by their
// bytes, a format this Qt cannot read stops the import before anything is
// written, and a single damaged picture is still only skipped and named.

#include "tools/zorban-content/picturereaders.h"

#include "platform/contenterror.h"
#include "tools/zorban-content/importer.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <iostream>
#include <map>

#include <gtest/gtest.h>

namespace {

using namespace content_tool;

QByteArray encoded(const char* format) {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  return writer.write(image) ? buffer.data() : QByteArray();
}

bool canWrite(const char* format) {
  return QImageWriter::supportedImageFormats().contains(QByteArray(format));
}

TEST(PictureReadersTest, TellsFormatsByTheirBytes) {
  for (const char* format : {"webp", "jpeg", "png", "bmp", "tiff"}) {
    if (!canWrite(format)) {
      std::cout << "no " << format << " writer in this Qt; that case is not checked\n";
      continue;
    }
    EXPECT_EQ(SniffPictureFormat(encoded(format).left(1024)), format);
  }
  EXPECT_EQ(SniffPictureFormat("GIF89a\x18\0\x10\0"), "gif");  // Qt writes no GIF
  EXPECT_EQ(SniffPictureFormat("<?xml version=\"1.0\"?>\n<svg xmlns=\"...\"/>"), "svg");
  EXPECT_EQ(SniffPictureFormat("  <svg width=\"10\"/>"), "svg");
  EXPECT_EQ(SniffPictureFormat("<html><body>not a picture</body></html>"), "");
  EXPECT_EQ(SniffPictureFormat("RIFF\x10\0\0\0WAVEfmt "), "");  // a sound, not a WebP
  EXPECT_EQ(SniffPictureFormat(""), "");
  EXPECT_EQ(ReaderPackage("webp"), "qt6-image-formats-plugins");
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// Every file of a tree with its bytes, to show a tree left unchanged.
std::map<QString, QByteArray> snapshot(const QString& root) {
  std::map<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    file.open(QIODevice::ReadOnly);
    files[file.fileName()] = file.readAll();
  }
  return files;
}

QByteArray question(const char* id, const char* image) {
  return QByteArray("{\"id\":\"") + id + "\",\"question\":\"Вопрос " + id + "?\",\"image\":\"" +
         image +
         "\",\"topic\":[\"Дорожные знаки\"],\"answers\":[{\"answer_text\":\"Да\",\"is_correct\":"
         "true},{\"answer_text\":\"Нет\",\"is_correct\":false}]}";
}

// A data set whose question pictures are a WebP named ".jpg", as in the
// open set, and a damaged file.
class WebpDataSet {
 public:
  explicit WebpDataSet(const QByteArray& webp) {
    const QString root = dir_.path();
    writeFile(root + "/signs/signs.json", "{}");
    writeFile(root + "/markup/markup.json", "{}");
    writeFile(root + "/images/A_B/photo.jpg", webp);
    writeFile(root + "/images/A_B/broken.jpg", QByteArray(300, 'x'));
    writeFile(root + "/questions/A_B/tickets/Билет 1.json",
              "[" + question("w1", "./images/A_B/photo.jpg") + "," +
                  question("b1", "./images/A_B/broken.jpg") + "]");
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

ImportOptions options(const QString& dataset, const QString& target) {
  ImportOptions options;
  options.dataset = dataset;
  options.target = target;
  options.sample = QStringLiteral(ZORBAN_SOURCE_DIR "/content");
  return options;
}

TEST(PictureReadersTest, AMissingReaderStopsTheImportBeforeItWrites) {
  // Bytes of a WebP file need no WebP writer: the check reads only the head.
  const QByteArray webpHead = QByteArray("RIFF\x40\0\0\0WEBPVP8 ", 16) + QByteArray(48, '\0');
  WebpDataSet data(webpHead);
  QTemporaryDir existing;
  writeFile(existing.path() + "/Base/spisok.000", "Администратор\r\n");
  const auto before = snapshot(existing.path());
  for (const QString& target : {existing.path(), existing.path() + "/new"}) {
    ImportOptions lacking = options(data.path(), target);
    lacking.readableFormats = {"jpeg", "png", "gif", "svg"};
    try {
      ImportDataset(lacking);
      ADD_FAILURE() << "the import went on without a WebP reader";
    } catch (const platform::ContentError& error) {
      const QString message = error.message();
      EXPECT_TRUE(message.contains("WebP")) << message.toStdString();
#ifdef Q_OS_WIN
      EXPECT_TRUE(message.contains("zorban-content on Debian")) << message.toStdString();
#else
      EXPECT_TRUE(message.contains("\"qt6-image-formats-plugins\"")) << message.toStdString();
#endif
      EXPECT_TRUE(message.contains("images/A_B/photo.jpg")) << message.toStdString();
    }
  }
  EXPECT_EQ(snapshot(existing.path()), before);
  EXPECT_FALSE(QFileInfo::exists(existing.path() + "/new"));
}

TEST(PictureReadersTest, WithItsReaderAWebpIsImportedAndADamagedPictureNamed) {
  if (!canWrite("webp")) GTEST_SKIP() << "no WebP writer in this Qt (qt6-image-formats-plugins)";
  const QByteArray webp = encoded("webp");
  WebpDataSet data(webp);
  // A WebP whose head is sound but whose picture is cut short.
  writeFile(data.path() + "/images/A_B/cut.jpg", webp.left(webp.size() / 2));
  writeFile(data.path() + "/questions/A_B/tickets/Билет 2.json",
            "[" + question("c1", "./images/A_B/cut.jpg") + "]");
  QTemporaryDir target;
  const ImportReport report = ImportDataset(options(data.path(), target.path()));
  EXPECT_EQ(report.skippedCount("questions whose picture cannot be read"), 2);
  EXPECT_TRUE(report.text().contains("broken.jpg")) << report.text().toStdString();
  EXPECT_TRUE(report.text().contains("cut.jpg")) << report.text().toStdString();
  EXPECT_FALSE(report.text().contains("photo.jpg")) << report.text().toStdString();
  // Kept as it is, under the data set's own extension.
  QFile kept(target.path() + "/FILE/images/qphoto.jpg");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), webp);
  EXPECT_FALSE(QFileInfo::exists(target.path() + "/FILE/images/qcut.jpg"));
}

}  // namespace
