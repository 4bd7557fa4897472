// The user-file helpers: number hand-out, the names list and its checks.

#include "users/userfiles.h"
#include "platform/contenterror.h"
#include "tests/support/contentfixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NextUserNumber, CountsUpAndStartsAgainAtOneAfterNinetyNine) {
  const struct {
    int last;
    int next;
  } cases[] = {
      {0, 1},
      {1, 2},
      {41, 42},
      {98, 99},
      {99, 1},
      // A damaged number file never yields 0 or a number past 99.
      {199, 1},
      {150, 51},
      {-1, 1},
      {-42, 59},
      {INT_MAX, 48},
      {INT_MIN, 53},
  };
  for (const auto& c : cases) EXPECT_EQ(NextUserNumber(c.last), c.next) << "last " << c.last;
}

TEST(WithUserName, PutsTheNameOnTheLineOfItsNumber) {
  const QStringList admin{"Админ"};
  const QStringList three{"Админ", "Первый", "Второй"};
  const struct {
    const char* what;
    QStringList names;
    int n;
    QStringList expected;
  } cases[] = {
      {"first learner appended to the administrator's line", admin, 1, {"Админ", "Новый"}},
      {"a list of exactly n lines gets the name appended",
       three,
       3,
       {"Админ", "Первый", "Второй", "Новый"}},
      {"an existing line is replaced", three, 1, {"Админ", "Новый", "Второй"}},
      {"a short list is padded with empty lines", admin, 4, {"Админ", "", "", "", "Новый"}},
      {"an empty list is padded too", {}, 2, {"", "", "Новый"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithUserName(c.names, c.n, QStringLiteral("Новый")), c.expected) << c.what;
}

TEST(UserNameOf, GivesEmptyTextForANumberWithoutALine) {
  const QStringList names{"Админ", "Первый"};
  EXPECT_EQ(UserNameOf(names, 1), "Первый");
  EXPECT_EQ(UserNameOf(names, 2), "");
  EXPECT_EQ(UserNameOf(names, 99), "");
  EXPECT_EQ(UserNameOf(names, -1), "");
}

TEST(UserNameProblem, RefusesWhatWouldBreakTheListOnly) {
  const struct {
    QString name;
    bool storable;
  } cases[] = {
      {"", true},
      {"Иванов Иван Иванович", true},
      {"  с пробелами  ", true},
      {"O'Brien-Смит № 2 €", true},
      {"<b>Петров</b>", true},
      {"Иванов\nИван", false},
      {"Иванов\r", false},
      {"\r\n", false},
      {"Иванов\tИван", false},
      {QString("Ива") + QChar(0) + "нов", false},
      {QString("Ива") + QChar(0x7F), false},
      {QString("Ива") + QChar(0x2028), false},
      {"Ли 李", false},
      {QString::fromUtf8("Смайл \xF0\x9F\x98\x80"), false},
      {"Ελένη", false},
      // Dropped by the encoder without an error.
      {QString(QChar(0xFEFF)) + "BOM", false},
      {QString("Ива") + QChar(0xFEFF) + "нов", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UserNameProblem(c.name).isEmpty(), c.storable) << c.name.toStdString();
  EXPECT_TRUE(UserNameProblem("Ли 李").contains("U+674E"));
  EXPECT_TRUE(UserNameProblem(QString::fromUtf8("\xF0\x9F\x98\x80")).contains("U+1F600"));
  EXPECT_TRUE(UserNameProblem(QString(QChar(0xFEFF)) + "BOM").contains("U+FEFF"))
      << UserNameProblem(QString(QChar(0xFEFF)) + "BOM").toStdString();
}

TEST(UserPassword, FollowsTheSettingsOfTheInstallation) {
  testing_support::ContentTree tree;
  // Without a settings file the built-in values hold.
  EXPECT_EQ(UserPassword(1), (37 * 1 + 11) % 100);
  tree.writeLines("Base/settings.ini", {"[General]", "PasswordMultiplier=13", "PasswordAddend=5"});
  EXPECT_EQ(UserPassword(0), 5);
  EXPECT_EQ(UserPassword(7), 96);
  EXPECT_EQ(UserPassword(99), (13 * 99 + 5) % 100);
  // A bad value keeps the built-in one of that key only.
  tree.writeLines("Base/settings.ini", {"[General]", "PasswordMultiplier=x", "PasswordAddend=5"});
  EXPECT_EQ(UserPassword(2), (37 * 2 + 5) % 100);
}

TEST(UserNames, ReadAndWriteTheWholeListInWindows1251) {
  testing_support::ContentTree tree;
  tree.writeBytes("Base/spisok.000", QByteArray("\xC0\xE4\xEC\xE8\xED\r\nA\rB\nC"));
  EXPECT_EQ(ReadUserNames(), (QStringList{"Админ", "A", "B", "C"}));
  WriteUserNames({"Админ", "", "Новый"});
  EXPECT_EQ(tree.readBytes("Base/spisok.000"),
            QByteArray("\xC0\xE4\xEC\xE8\xED\r\n\r\n\xCD\xEE\xE2\xFB\xE9\r\n"));
}

TEST(UserNames, AListThatCannotBeWrittenRaisesANamedErrorAndStaysAsItIs) {
  testing_support::ContentTree tree;
  tree.writeLines("Base/spisok.000", {"Админ"});
  const QByteArray before = tree.readBytes("Base/spisok.000");
  QFile::setPermissions(tree.path("Base/spisok.000"), QFileDevice::ReadOwner);
  try {
    WriteUserNames({"Админ", "Новый"});
    FAIL() << "a read-only list was written";
  } catch (const platform::ContentError& error) {
    EXPECT_TRUE(error.message().contains("spisok.000")) << error.message().toStdString();
  }
  EXPECT_EQ(tree.readBytes("Base/spisok.000"), before);

  // Windows removes no read-only file.
  QFile::setPermissions(tree.path("Base/spisok.000"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  tree.remove("Base/spisok.000");
  EXPECT_THROW(ReadUserNames(), platform::ContentError);
}

}  // namespace
