// The instructor's password: the wait after wrong entries, the settings
// line, the hash, and the dialog in front of the report through the main
// window.

#include "instructor/attemptthrottle.h"
#include "instructor/instructordialog.h"
#include "instructor/instructorsettings.h"
#include "instructor/passwordhash.h"
#include "platform/notices.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/tools/printers.h"
#include "users/userfiles.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using instructor::AttemptThrottle;
using testing_support::ContentTree;

const QString kPassword = QStringLiteral("Учитель-2026");
const QDateTime kStart(QDate(2026, 3, 1), QTime(9, 0, 0));

TEST(AttemptThrottle, EveryThirdWrongEntryInARowWaitsThirtySeconds) {
  struct Step {
    int atSecond;
    char entry;  // 'w' wrong, 'r' right, '-' only looks at the wait
    int waitAfter;
  };
  const Step steps[] = {
      {0, 'w', 0},   {1, 'w', 0},  {2, 'w', 30},   // the third in a row
      {12, '-', 20}, {32, '-', 0},                 // the wait runs out on the clock
      {33, 'w', 0},  {34, 'w', 0}, {35, 'w', 30},  // and comes back after three more
      {65, 'r', 0},  {66, 'w', 0}, {67, 'w', 0},   // a right one starts the count again
      {60, '-', 0},                                // a clock set back never locks out
  };
  AttemptThrottle throttle;
  for (const Step& step : steps) {
    const QDateTime now = kStart.addSecs(step.atSecond);
    if (step.entry == 'w') throttle.wrong(now);
    if (step.entry == 'r') throttle.right();
    EXPECT_EQ(throttle.secondsToWait(now), step.waitAfter) << "at second " << step.atSecond;
  }
}

TEST(InstructorSettings, OnlyThePasswordLineChanges) {
  const QStringList ini = {"; Settings of this installation.",
                           "[General]",
                           "PasswordMultiplier=37",
                           "",
                           "[Other]",
                           "Key=1"};
  struct Case {
    const char* name;
    QStringList lines;
    QString value;
    QStringList expected;
  };
  const Case cases[] = {
      {"a section added at the end", ini, "$h1",
       ini + QStringList{"", "[Instructor]", "PasswordHash=$h1"}},
      {"a key set again in place",
       {"[Instructor]", "PasswordHash=$old", "", "[General]"},
       "$h2",
       {"[Instructor]", "PasswordHash=$h2", "", "[General]"}},
      {"a key added to its section, before the blank line",
       {"[Instructor]", "Other=x", "", "[General]"},
       "$h3",
       {"[Instructor]", "Other=x", "PasswordHash=$h3", "", "[General]"}},
      {"an empty value removes the key, and the section left empty",
       {"[General]", "A=1", "", "[Instructor]", "PasswordHash=$h", "", "[Other]"},
       "",
       {"[General]", "A=1", "", "[Other]"}},
      {"a section with more keeps the rest",
       {"[Instructor]", "PasswordHash=$h", "Other=x"},
       "",
       {"[Instructor]", "Other=x"}},
      {"the same key of another section stays",
       {"[General]", "PasswordHash=keep"},
       "",
       {"[General]", "PasswordHash=keep"}},
      {"an empty file", {}, "$h4", {"[Instructor]", "PasswordHash=$h4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList written =
        instructor::WithIniValue(c.lines, instructor::kSection, instructor::kHashKey, c.value);
    EXPECT_EQ(written, c.expected);
    EXPECT_EQ(instructor::IniValue(written, instructor::kSection, instructor::kHashKey), c.value);
  }
}

TEST(PasswordHash, IsSaltedAndSlowAndChecksTheWholePassword) {
  EXPECT_EQ(instructor::PasswordLength(QStringLiteral("ёжик𝔸")), 5);
  const QString first = instructor::HashPassword(kPassword);
  const QString second = instructor::HashPassword(kPassword);
  ASSERT_TRUE(first.startsWith(QStringLiteral("$argon2id$"))) << first.toStdString();
  EXPECT_NE(first, second);
  EXPECT_FALSE(first.contains(kPassword));
  EXPECT_TRUE(instructor::PasswordMatches(kPassword, first));
  EXPECT_TRUE(instructor::PasswordMatches(kPassword, second));
  for (const QString& wrong : {QStringLiteral("Учитель-202"), QStringLiteral("учитель-2026"),
                               kPassword + QStringLiteral(" "), QString()})
    EXPECT_FALSE(instructor::PasswordMatches(wrong, first)) << wrong.toStdString();
  EXPECT_FALSE(instructor::PasswordMatches(kPassword, QString()));
  EXPECT_FALSE(instructor::PasswordMatches(kPassword, first.chopped(4)));
  EXPECT_FALSE(instructor::PasswordMatches(kPassword, QStringLiteral("x").repeated(200)));
}

// The main window of a tree with the administrator and one learner; the
// log-in goes through the real dialogs.
class InstructorPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов Иван")}, 0, 1);
    tree.writeLines("Base/settings.ini", {"; Settings of this installation.", "[General]",
                                          "PasswordMultiplier=37", "PasswordAddend=11"});
    tree.platform().now = kStart;
    window = std::make_unique<TRalver>();
    window->show();
  }
  void TearDown() override {
    window.reset();
    testing_support::ClearSettings();
  }
  void logInAs(int number) {
    if (window->SessionOpen()) window->NewPol1Click();
    tree.platform().dialogs.push_back(testing_support::TypeIntoLogin(QString::number(number)));
    tree.platform().dialogs.push_back(
        testing_support::TypeIntoLogin(QString::number(UserPassword(number))));
    window->Ver1Click();
    ASSERT_TRUE(window->SessionOpen());
  }
  // One dialog: each entry typed and OK pressed (into both fields when the
  // password is set), the clock moved on by `secondsBetween` after each.
  void pushEntries(std::vector<std::pair<QString, QString>> entries, int secondsBetween = 1) {
    tree.platform().dialogs.push_back([this, entries, secondsBetween](QDialog& shown) {
      auto& dialog = dynamic_cast<TInstructorPasswordDlg&>(shown);
      dialog.show();
      titles << dialog.windowTitle();
      for (const auto& [first, second] : entries) {
        if (!dialog.isVisible()) break;
        testing_support::TypeText(dialog.Password, first);
        if (dialog.Repeat) testing_support::TypeText(dialog.Repeat, second);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        tree.platform().now = tree.platform().now.addSecs(secondsBetween);
      }
      if (dialog.isVisible()) QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
      return dialog.result();
    });
  }
  TReportWindow* report() {
    window->LearnersReport1->trigger();
    return qobject_cast<TReportWindow*>(window->MdiArea()->activeSubWindow());
  }
  QString storedHash() {
    return instructor::IniValue(tree.readLines("Base/settings.ini"), instructor::kSection,
                                instructor::kHashKey);
  }

  ContentTree tree;
  std::unique_ptr<TRalver> window;
  QStringList titles;
};

TEST_F(InstructorPassword, IsSetOnceAskedOncePerSessionAndWaitsAfterThreeWrongEntries) {
  logInAs(1);  // a learner to report on
  logInAs(0);
  tree.platform().clearBoxes();
  pushEntries({{"короче", "короче"},
               {"Учит", "Учит"},
               {kPassword, kPassword + "!"},
               {kPassword, kPassword}});
  TReportWindow* shown = report();
  ASSERT_TRUE(shown);
  EXPECT_EQ(titles, QStringList{QStringLiteral("Задайте пароль преподавателя")});
  EXPECT_EQ(tree.platform().boxTexts(),
            (QStringList{"Пароль преподавателя должен быть не короче 8 символов.",
                         "Пароль преподавателя должен быть не короче 8 символов.",
                         "Пароли не совпадают. Введите пароль дважды одинаково."}));
  // The rest of the session asks no more: the report again, a learner's
  // statistics from it.
  EXPECT_EQ(report(), shown);
  shown->openRow(0);
  EXPECT_EQ(window->MdiArea()->activeSubWindow()->windowTitle(),
            QStringLiteral("Статистика — Иванов Иван"));
  EXPECT_EQ(titles.size(), 1);

  logInAs(0);  // the next session asks again
  tree.platform().clearBoxes();
  const QString wrong = QStringLiteral("неверный пароль");
  pushEntries({{wrong, {}}, {wrong, {}}, {wrong, {}}, {kPassword, {}}});
  EXPECT_EQ(report(), nullptr);
  EXPECT_EQ(titles.last(), QStringLiteral("Пароль преподавателя"));
  const QString wait30 = "Три неверных пароля подряд. Следующая попытка — через 30 с.";
  const QString wait29 = "Три неверных пароля подряд. Следующая попытка — через 29 с.";
  // The right password during the wait is not even looked at.
  EXPECT_EQ(tree.platform().boxTexts(),
            (QStringList{"Неверный пароль преподавателя.", "Неверный пароль преподавателя.", wait30,
                         wait29}));
  // Neither a change of user nor a restart of the program starts a new count.
  logInAs(0);
  pushEntries({{kPassword, {}}});
  EXPECT_EQ(report(), nullptr);
  window = std::make_unique<TRalver>();
  window->show();
  logInAs(0);
  pushEntries({{kPassword, {}}});
  EXPECT_EQ(report(), nullptr);
  tree.platform().now = tree.platform().now.addSecs(30);
  pushEntries({{kPassword, {}}});
  EXPECT_TRUE(report());
}

TEST(InstructorPasswordStore, KeepsADifferentHashOfTheSamePasswordPerInstallation) {
  QStringList hashes;
  for (int installation = 0; installation < 2; ++installation) {
    testing_support::ClearSettings();
    ContentTree tree;
    tree.writeUserFiles();
    tree.writeBytes("FILE/.keep", {});
    tree.writeLines("Base/settings.ini", {"; Settings of this installation.", "[General]",
                                          "PasswordMultiplier=37", "PasswordAddend=11"});
    {
      TRalver window;
      window.Progress->learnerLoggedIn(0, QStringLiteral("Администратор"));
      tree.platform().dialogs.push_back(testing_support::EnterInstructorPassword({kPassword}));
      ASSERT_TRUE(window.Progress->openReport());
    }
    const QStringList lines = tree.readLines("Base/settings.ini");
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"; Settings of this installation.", "[General]",
                                            "PasswordMultiplier=37", "PasswordAddend=11"}));
    const QByteArray bytes = tree.readBytes("Base/settings.ini");
    EXPECT_FALSE(bytes.contains(kPassword.toUtf8()));
    hashes << instructor::IniValue(lines, instructor::kSection, instructor::kHashKey);
    EXPECT_TRUE(instructor::PasswordMatches(kPassword, hashes.last()));

    EXPECT_EQ(instructor::ResetInstructorPassword(tree.root()), tree.path("Base/settings.ini"));
    EXPECT_TRUE(instructor::ReadPasswordHash(tree.path("Base/settings.ini")).isEmpty());
    EXPECT_EQ(tree.readLines("Base/settings.ini"), lines.mid(0, 4));
  }
  EXPECT_NE(hashes[0], hashes[1]);
  testing_support::ClearSettings();
}

TEST(InstructorPasswordStore, TheContentToolResetsItOnTheTree) {
  ContentTree tree;
  tree.writeUserFiles();
  tree.writeBytes("FILE/.keep", {});
  tree.writeLines("Base/settings.ini", {"[General]", "PasswordAddend=11", "", "[Instructor]",
                                        "PasswordHash=" + instructor::HashPassword(kPassword)});
  const auto run = [](const QString& dir) {
    QProcess tool;
    tool.start(QStringLiteral(ZORBAN_CONTENT_TOOL),
               {QStringLiteral("reset-instructor-password"), dir});
    EXPECT_TRUE(tool.waitForFinished(30000));
    return tool.exitCode();
  };
  EXPECT_EQ(run(tree.root()), 0);
  EXPECT_EQ(tree.readLines("Base/settings.ini"), (QStringList{"[General]", "PasswordAddend=11"}));
  EXPECT_EQ(run(tree.path("Base")), 1);
}

TEST(InstructorPasswordStore, ResetRefusesWhatItCannotChange) {
  ContentTree tree;
  tree.writeUserFiles();
  EXPECT_TRUE(testing_support::ContentErrorOf([&] {
                instructor::ResetInstructorPassword(tree.path("Base"));
              }).contains("не дерево содержимого"));
  tree.writeBytes("FILE/.keep", {});
  tree.writeLines("Base/settings.ini", {"[Instructor]", "PasswordHash=$argon2id$x"});
  QFile::setPermissions(tree.path("Base/settings.ini"), QFile::ReadOwner);
  EXPECT_FALSE(testing_support::ContentErrorOf([&] {
                 instructor::ResetInstructorPassword(tree.root());
               }).isEmpty());
  QFile::setPermissions(tree.path("Base/settings.ini"), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_NO_THROW(instructor::ResetInstructorPassword(tree.root()));
  EXPECT_TRUE(instructor::ReadPasswordHash(tree.path("Base/settings.ini")).isEmpty());
}

}  // namespace
