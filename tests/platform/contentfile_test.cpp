// The checked read every content reader goes through: a regular file of
// bounded size, never a FIFO, a device or a folder, never a wait, and a
// huge file refused by its size before anything is read.

#include "platform/contentfile.h"
#include "platform/contenterror.h"
#include "platform/contenttext.h"
#include "platform/gifwriter.h"
#include "platform/rxgifanimator.h"
#include "reading/pagecache.h"
#include "tests/support/contentfixture.h"
#include "tests/support/fifoguard.h"
#include "training/sharedpictures.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::ContentFile;
using testing_support::ContentTree;
using testing_support::FifoGuard;

// A sparse file: its size costs no disk and no time, only a read would.
constexpr qint64 kSixGigabytes = qint64{6} * 1024 * 1024 * 1024;

QImage Filled(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  return image;
}

class ContentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::WriteGif(tree.path("good.gif"), Filled(6, 4)));
    tree.writeBytes("huge.gif", "GIF89a");
    ASSERT_TRUE(QFile::resize(tree.path("huge.gif"), kSixGigabytes));
    ASSERT_TRUE(QDir().mkpath(tree.path("folder.gif")));
    ASSERT_TRUE(fifo.madeOrFolder());
  }
  void TearDown() override { EXPECT_FALSE(fifo.openedForReading()) << "the FIFO was opened"; }

  ContentTree tree;
  FifoGuard fifo{tree.path("pipe.gif")};
};

TEST_F(ContentFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
  struct Case {
    const char* file;
    qint64 maxBytes;
    ContentFile::Status status;
    const char* inError;
  };
  const qint64 good = QFile(tree.path("good.gif")).size();
  const Case cases[] = {
      {"good.gif", platform::kMaxContentFileBytes, ContentFile::Status::Read, ""},
      {"good.gif", good, ContentFile::Status::Read, ""},
      {"good.gif", good - 1, ContentFile::Status::TooLarge, "файл слишком велик"},
      {"huge.gif", platform::kMaxContentFileBytes, ContentFile::Status::TooLarge,
       "6442450944 байт"},
      {"pipe.gif", platform::kMaxContentFileBytes, ContentFile::Status::NotRegular,
       "не обычный файл"},
      {"folder.gif", platform::kMaxContentFileBytes, ContentFile::Status::NotRegular,
       "не обычный файл"},
      {"none.gif", platform::kMaxContentFileBytes, ContentFile::Status::Missing, "none.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at most " + std::to_string(c.maxBytes));
    const QString path = tree.path(c.file);
    const ContentFile file = platform::ReadContentFile(path, c.maxBytes);
    EXPECT_EQ(file.status, c.status);
    if (c.status == ContentFile::Status::Read) {
      EXPECT_EQ(file.bytes, tree.readBytes(c.file));
      EXPECT_TRUE(file.error.isEmpty());
      EXPECT_TRUE(platform::ContentFileRefusal(path, c.maxBytes).isEmpty());
    } else {
      EXPECT_TRUE(file.bytes.isEmpty());
      EXPECT_TRUE(
          file.error.startsWith("Не удается открыть файл " + QDir::toNativeSeparators(path)))
          << file.error.toStdString();
      EXPECT_TRUE(file.error.contains(QString::fromUtf8(c.inError))) << file.error.toStdString();
      EXPECT_EQ(platform::OpenContentFile(path, nullptr, c.maxBytes), nullptr);
    }
    if (c.status == ContentFile::Status::TooLarge || c.status == ContentFile::Status::NotRegular) {
      EXPECT_EQ(platform::ContentFileRefusal(path, c.maxBytes), file.error);
    }
  }
#ifndef Q_OS_WIN
  EXPECT_EQ(platform::ReadContentFile("/dev/zero").status, ContentFile::Status::NotRegular);
#endif
}

// Each reader of pages, lists, pictures and animations, on each file it must
// refuse: it refuses without blocking, without reading the huge file and,
// where content errors are shown, with the file named.
TEST_F(ContentFileTest, EveryReaderRefusesWhatTheCheckedReadRefuses) {
  struct Reader {
    const char* name;
    // True when the file was taken; a ContentError is a refusal.
    std::function<bool(const QString&)> takes;
  };
  const Reader readers[] = {
      {"lists and pages",
       [](const QString& path) { return !platform::ReadContentBytes(path).isEmpty(); }},
      {"a content picture",
       [](const QString& path) { return !platform::ReadContentPicture(path).isNull(); }},
      {"the reader's pictures",
       [](const QString& path) {
         reading::PictureCache cache(1024 * 1024);
         return !cache.picture(path).isNull();
       }},
      {"the picture control",
       [](const QString& path) {
         TRxGIFAnimator control;
         control.LoadFromFile(path);
         return !control.IsEmpty();
       }},
      {"shared sign pictures",
       [](const QString& path) {
         // Two codes on the same file share it only when it was read.
         return !training::SharedPictureGroups({"a", "b"}, [&](const QString&) {
                   return path;
                 }).empty();
       }},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    EXPECT_TRUE(reader.takes(tree.path("good.gif")));
    for (const char* refused : {"huge.gif", "pipe.gif", "folder.gif"}) {
      SCOPED_TRACE(refused);
      const QString path = tree.path(refused);
      bool taken = true;
      const QString error = testing_support::ContentErrorOf([&] { taken = reader.takes(path); });
      if (error.isEmpty())
        EXPECT_FALSE(taken);
      else
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    }
  }
}

}  // namespace
