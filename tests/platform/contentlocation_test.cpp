// Where the program finds its content tree: named, beside a built program,
// or shipped by an installation and copied for the learner.

#include "platform/contentlocation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::ContentRequest;
using platform::LocateContent;

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {}) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
  if (modified.isValid()) file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeTree(const QString& root, const QByteArray& version, const QDateTime& modified = {}) {
  writeFile(root + "/Base/spisok.000", "admin " + version, modified);
  writeFile(root + "/Base/settings.ini", "[Passwords]\n", modified);
  writeFile(root + "/FILE/PDD/pdd001.html", "page " + version, modified);
}

// An installation: prefix/bin holds the program, prefix/share/zorban the tree.
struct Installation {
  QTemporaryDir prefix;
  QTemporaryDir home;
  QString bin() const { return prefix.path() + "/bin"; }
  QString shipped() const { return prefix.path() + "/share/zorban"; }
  QString copy() const { return home.path() + "/zorban"; }
  ContentRequest request() const { return {bin(), {}, {}, copy()}; }
  Installation() {
    QDir().mkpath(bin());
    writeTree(shipped(), "1");
  }
};

TEST(ContentLocationTest, ANamedTreeIsUsedAsItIsAndABadOneRefused) {
  Installation installation;
  QTemporaryDir classroom;
  writeFile(classroom.path() + "/base/spisok.000", "");  // letter case plays no part
  QDir().mkpath(classroom.path() + "/file");
  QTemporaryDir other;
  writeTree(other.path(), "other");

  ContentRequest request = installation.request();
  request.environment = other.path();
  EXPECT_EQ(LocateContent(request).root, other.path());
  request.option = classroom.path();
  const auto named = LocateContent(request);  // the option wins over the variable
  EXPECT_EQ(named.root, classroom.path());
  EXPECT_TRUE(named.notice.isEmpty());

  struct Case {
    QString option, environment, says;
  };
  const Case refused[] = {
      {classroom.path() + "/missing", "", "--content: "},
      {other.path() + "/FILE", "", "is not a content tree"},
      {"", classroom.path() + "/missing", "ZORBAN_CONTENT: "},
  };
  for (const Case& c : refused) {
    request.option = c.option;
    request.environment = c.environment;
    const auto location = LocateContent(request);
    EXPECT_TRUE(location.root.isEmpty());
    EXPECT_TRUE(location.error.contains(c.says)) << location.error.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(classroom.path() + "/missing"));
  EXPECT_FALSE(QFileInfo::exists(installation.copy()));
}

TEST(ContentLocationTest, ABuiltProgramWorksOnTheTreeBesideIt) {
  QTemporaryDir build;
  QTemporaryDir home;
  writeTree(build.path(), "1");
  const auto location = LocateContent({build.path(), {}, {}, home.path() + "/zorban"});
  EXPECT_EQ(location.root, build.path());
  EXPECT_TRUE(location.notice.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/zorban"));
}

TEST(ContentLocationTest, AnInstalledTreeIsCopiedOnceAndTheLearnersFilesAreKept) {
  Installation installation;
  QFile::setPermissions(installation.shipped() + "/FILE/PDD/pdd001.html", QFileDevice::ReadOwner);

  const auto first = LocateContent(installation.request());
  EXPECT_EQ(first.root, installation.copy());
  EXPECT_TRUE(first.notice.contains(QDir::toNativeSeparators(installation.copy())))
      << first.notice.toStdString();
  EXPECT_EQ(readFile(installation.copy() + "/Base/spisok.000"), "admin 1");
  EXPECT_TRUE(QFileInfo(installation.copy() + "/FILE/PDD/pdd001.html").isWritable());
  EXPECT_TRUE(QFileInfo::exists(installation.shipped() + "/Base/spisok.000"));

  // The learner registers; then an upgrade brings newer files.
  writeFile(installation.copy() + "/Base/spisok.000", "admin 1\r\nlearner");
  writeFile(installation.copy() + "/Base/settings.ini", "[Passwords]\nPasswordAddend=5\n");
  const QDateTime later = QDateTime::currentDateTime().addDays(1);
  QFile::setPermissions(installation.shipped() + "/FILE/PDD/pdd001.html",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  writeTree(installation.shipped(), "2", later);
  writeFile(installation.shipped() + "/FILE/PDD/pdd002.html", "new page", later);

  const auto second = LocateContent(installation.request());
  EXPECT_EQ(second.root, installation.copy());
  EXPECT_TRUE(second.notice.isEmpty());  // said once
  EXPECT_EQ(readFile(installation.copy() + "/Base/spisok.000"), "admin 1\r\nlearner");
  EXPECT_EQ(readFile(installation.copy() + "/Base/settings.ini"),
            "[Passwords]\nPasswordAddend=5\n");
  EXPECT_EQ(readFile(installation.copy() + "/FILE/PDD/pdd001.html"), "page 2");
  EXPECT_EQ(readFile(installation.copy() + "/FILE/PDD/pdd002.html"), "new page");

  // A copy the content tool imported into is left as it is.
  writeFile(installation.copy() + "/.zorban-imported", "");
  writeFile(installation.shipped() + "/FILE/PDD/pdd003.html", "", later);
  LocateContent(installation.request());
  EXPECT_FALSE(QFileInfo::exists(installation.copy() + "/FILE/PDD/pdd003.html"));
}

}  // namespace
