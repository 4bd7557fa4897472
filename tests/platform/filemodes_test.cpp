// What the program's writers make in a folder: group-writable where the
// folder is (a tree shared by several accounts), as the umask leaves it
// elsewhere, never writable for others; a replaced file keeps its mode.

#include "platform/filemodes.h"
#include "platform/contenttext.h"
#include "platform/gifwriter.h"
#include "tests/support/contentfixture.h"
#include "training/questionpage.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::Umask;

unsigned ModeOf(const QString& path) { return platform::StatusOf(path).mode; }

struct Writer {
  const char* name;
  std::function<void(const QString&)> write;
  bool readableByAll;  // pages and pictures are, whatever the umask
};

const Writer kWriters[] = {
    {"content text", [](const QString& path) { platform::WriteContentLines(path, {"строка"}); },
     false},
    {"question page",
     [](const QString& path) { training::WriteQuestionPage(path, QByteArray("<html></html>")); },
     true},
    {"picture",
     [](const QString& path) {
       QImage image(4, 4, QImage::Format_RGB32);
       image.fill(Qt::red);
       platform::WriteGif(path, image);
     },
     true},
};

TEST(NewFileMode, FollowsTheFoldersGroupWriteAndNeverLetsOthersWrite) {
  ZORBAN_POSIX_ONLY("file modes");
  struct Case {
    unsigned folder;
    unsigned umask;
    unsigned file;
  };
  const Case cases[] = {
      {0755, 022, 0644},   // a per-user copy: as before
      {0775, 022, 0664},   // group-writable
      {02775, 022, 0664},  // shared with setgid
      {02770, 027, 0660},  // the umask keeps others out; the group still writes
      {0777, 0, 0664},     // writable for all: the file still is not
  };
  for (const Case& c : cases)
    for (const Writer& writer : kWriters) {
      const Umask mask(c.umask);
      QTemporaryDir dir;
      ASSERT_EQ(platform::SetModeOf(dir.path(), c.folder), QString());
      const QString path = dir.filePath(QStringLiteral("new.file"));
      writer.write(path);
      EXPECT_EQ(ModeOf(path) & 0777, c.file | (writer.readableByAll ? 0004 : 0))
          << writer.name << " in a folder " << std::oct << c.folder << ", umask " << c.umask;
    }
}

TEST(NewFileMode, AReplacedFileKeepsItsMode) {
  ZORBAN_POSIX_ONLY("file modes");
  const Umask mask(022);
  QTemporaryDir dir;
  ASSERT_EQ(platform::SetModeOf(dir.path(), 02775), QString());
  const QString path = dir.filePath(QStringLiteral("names.txt"));
  platform::WriteContentLines(path, {"первая"});
  ASSERT_EQ(platform::SetModeOf(path, 0640), QString());
  platform::WriteContentLines(path, {"вторая"});
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(platform::ReadContentLines(path), QStringList{"вторая"});
}

}  // namespace
