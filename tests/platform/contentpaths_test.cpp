#include "platform/contentpaths.h"
#include "platform/contenterror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ContentPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(root.path()).mkpath("FILE/TrafficSigns/images");
    QDir(root.path()).mkpath("Base");
    QDir(root.path()).mkpath("lists");
    touch("FILE/TrafficSigns/images/ts010101.gif");
    touch("Base/nomer.000");
    touch("lists/trafficslist.html");
  }
  void touch(const QString& relative) {
    QFile file(root.path() + '/' + relative);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QString full(const QString& relative) const {
    return QDir::toNativeSeparators(root.path() + '/' + relative);
  }

  QTemporaryDir root;
};

TEST_F(ContentPathsTest, MatchesExistingEntriesWithoutRegardToCaseOrSeparator) {
  struct Case {
    const char* written;
    const char* expected;
  };
  const Case cases[] = {
      {"\\file\\trafficsigns\\images\\ts010101.gif", "FILE/TrafficSigns/images/ts010101.gif"},
      {"\\FILE\\TrafficSigns\\images\\TS010101.GIF", "FILE/TrafficSigns/images/ts010101.gif"},
      {"Base\\nomer.000", "Base/nomer.000"},
      {"/base/nomer.000", "Base/nomer.000"},
      {"\\lists\\trafficslist.html", "lists/trafficslist.html"},
      {"Lists/TRAFFICSLIST.html", "lists/trafficslist.html"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ResolveContentPath(root.path(), c.written), full(c.expected)) << c.written;
}

TEST_F(ContentPathsTest, NewFileLandsInTheExistingFolderOfThatName) {
  EXPECT_EQ(platform::ResolveContentPath(root.path(), "\\file\\t1.html"), full("FILE/t1.html"));
  EXPECT_EQ(platform::ResolveContentPath(root.path(), "/base/result1.cds"),
            full("Base/result1.cds"));
  // Past the first missing component the rest is kept as written.
  EXPECT_EQ(platform::ResolveContentPath(root.path(), "\\Missing\\Sub\\x.txt"),
            full("Missing/Sub/x.txt"));
}

TEST_F(ContentPathsTest, RefusesPathsThatLeaveTheTree) {
  EXPECT_THROW(platform::ResolveContentPath(root.path(), "\\lists\\..\\..\\etc\\passwd"),
               platform::ContentError);
  EXPECT_THROW(platform::ResolveContentPath(root.path(), "./Base/nomer.000"),
               platform::ContentError);
}

TEST(SafeFileNameTest, AcceptsPlainNamesOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"010101", true}, {"ts010101", true}, {"mark250101", true}, {"", false},       {"..", false},
      {"a/b", false},   {"a\\b", false},    {"..x", false},       {"c:evil", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(platform::IsSafeFileName(name), safe) << name;
}

}  // namespace
