#include "platform/contentpaths.h"
#include "platform/contenterror.h"
#include "tests/support/contentfixture.h"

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

TEST_F(ContentPathsTest, SymbolicLinksMustStayInsideTheRealTree) {
  ZORBAN_POSIX_ONLY("symbolic links (QFile::link makes a shortcut on Windows)");
  QTemporaryDir outside;
  QFile(outside.path() + "/secret.txt").open(QIODevice::WriteOnly);
  const QString tree = root.path();
  ASSERT_TRUE(QFile::link(outside.path() + "/secret.txt", tree + "/lists/markingslist.html"));
  ASSERT_TRUE(QFile::link(outside.path(), tree + "/Designe"));
  ASSERT_TRUE(QFile::link(outside.path() + "/none.txt", tree + "/Base/spisok.000"));
  ASSERT_TRUE(QFile::link(tree + "/lists/trafficslist.html", tree + "/lists/med.html"));
  ASSERT_TRUE(QFile::link("../lists", tree + "/Base/lists"));
  const struct {
    const char* relative;
    bool inside;
  } cases[] = {
      {"lists/markingslist.html", false},  // a file linked to one outside
      {"Designe/help.html", false},        // a folder linked outside, reading
      {"Designe/new.html", false},         // ... and a file to be created in it
      {"Base/spisok.000", false},          // a dangling link: writing would create outside
      {"lists/med.html", true},            // a link within the tree
      {"Base/lists/trafficslist.html", true},
      {"Base/nomer.000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    QString error;
    try {
      platform::ResolveContentPath(tree, c.relative);
    } catch (const platform::ContentError& e) {
      error = e.message();
    }
    EXPECT_EQ(error.isEmpty(), c.inside) << error.toStdString();
    if (!c.inside) {
      EXPECT_TRUE(error.contains(QStringLiteral("за пределы дерева")));
    }
  }
}

TEST_F(ContentPathsTest, ATreeReachedThroughALinkIsItsRealSelf) {
  ZORBAN_POSIX_ONLY("symbolic links (QFile::link makes a shortcut on Windows)");
  QTemporaryDir elsewhere;
  const QString linked = elsewhere.path() + "/tree";
  ASSERT_TRUE(QFile::link(root.path(), linked));
  EXPECT_EQ(platform::ResolveContentPath(linked, "base/NOMER.000"),
            QDir::toNativeSeparators(linked + "/Base/nomer.000"));
}

}  // namespace
