#include "platform/osfacilities.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(OsFacilitiesTest, TellsUncPathsFromLocalAndDevicePaths) {
  struct Case {
    const char* path;
    bool unc;
  };
  const Case cases[] = {
      {"\\\\server\\share\\Zorban", true},
      {"//server/share", true},
      {"\\\\server", true},
      {"\\\\?\\C:\\Zorban", false},
      {"\\\\.\\pipe\\x", false},
      {"///server/share", false},
      {"C:\\Zorban", false},
      {"C:/Zorban", false},
      {"/home/learner/zorban", false},
      {"\\\\", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::IsUncPath(QString::fromLatin1(c.path)), c.unc) << c.path;
}

TEST(OsFacilitiesTest, LocalFoldersAreNoRemoteDrive) {
  const QTemporaryDir dir;
  EXPECT_FALSE(platform::IsRemoteDrive(dir.path()));
}

// The lock is the process's own per open file: a second open of the same file
// finds it busy until the first lets it go.
TEST(OsFacilitiesTest, ALockFileIsTakenOnceUntilClosed) {
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lock"));
  const int first = platform::OpenLockFile(path, 0666);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(platform::TryLockFile(first), platform::FileLock::Taken);
  const int second = platform::OpenLockFile(path, 0666);
  ASSERT_GE(second, 0);
  EXPECT_EQ(platform::TryLockFile(second), platform::FileLock::Busy);
  platform::CloseFile(first);
  EXPECT_EQ(platform::TryLockFile(second), platform::FileLock::Taken);
  platform::CloseFile(second);
}

// A page is written beside its old self and then put in its place, which
// Windows' own rename refuses while the old one exists.
TEST(OsFacilitiesTest, AFileMovedOverAnotherReplacesIt) {
  const QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("t1.html"));
  const QString fresh = dir.filePath(QStringLiteral("t1.html.AbCdEf"));
  for (const auto& [name, text] : {std::pair{page, "old"}, std::pair{fresh, "new"}}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  EXPECT_FALSE(platform::MoveFileOver(fresh, page));
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "new");
  EXPECT_FALSE(QFile::exists(fresh));
  EXPECT_TRUE(platform::MoveFileOver(fresh, page)) << "a missing file is an error";
}

TEST(OsFacilitiesTest, AFileKeepsItsIdentityAndAReplacementHasAnother) {
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("progress.sqlite"));
  const QString other = dir.filePath(QStringLiteral("other"));
  for (const QString& name : {path, other}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const auto before = platform::RegularFileIdentity(path);
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(platform::RegularFileIdentity(path), before);
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(other, path));
  EXPECT_NE(platform::RegularFileIdentity(path), before);
  EXPECT_FALSE(platform::RegularFileIdentity(dir.path()).has_value());
  EXPECT_FALSE(platform::RegularFileIdentity(dir.filePath(QStringLiteral("none"))).has_value());
}

}  // namespace
