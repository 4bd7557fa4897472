// The instructor's password: the wait after wrong entries, the settings
// line, the hash, the system's file out of the tree's reach, and the dialog
// in front of the report through the main window.

#include "instructor/attemptthrottle.h"
#include "instructor/instructordialog.h"
#include "instructor/instructorsettings.h"
#include "instructor/passwordhash.h"
#include "instructor/systemsecret.h"
#include "platform/notices.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/tools/printers.h"
#include "tools/zorban-content/instructorsecret.h"
#include "users/userfiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

using instructor::AttemptThrottle;
using testing_support::ContentTree;

const QString kPassword = QStringLiteral("Учитель-2026");
const QString kSystemPassword = QStringLiteral("Директор автошколы");
const QString kLearnersOwn = QStringLiteral("ученик-хитрец");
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
    tree.platform().instructorSecret = system.path() + QStringLiteral("/zorban/instructor");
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
      auto& dialog = dynamic_cast<instructor::InstructorDialog&>(shown);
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
  progress::ReportWindow* report() {
    window->LearnersReport1->trigger();
    return qobject_cast<progress::ReportWindow*>(window->MdiArea()->activeSubWindow());
  }
  QString storedHash() {
    return instructor::IniValue(tree.readLines("Base/settings.ini"), instructor::kSection,
                                instructor::kHashKey);
  }

  // The administrator's command, through the tool's own function.
  int setSystemPassword(const QString& first, const QString& second) {
    platform::TestPlatform& system = tree.platform();
    system.administrator = true;
    system.typedLines = {first, second};
    QString said;
    QTextStream out(&said);
    QTextStream err(&said);
    const int status = content_tool::SetInstructorPassword({}, out, err);
    system.administrator = false;
    return status;
  }
  QString noticeText() { return TreeKeepsPasswordText(window->Progress->instructorCheck()); }

  QTemporaryDir system;  // the system's folder of the secret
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
  progress::ReportWindow* shown = report();
  ASSERT_TRUE(shown);
  EXPECT_EQ(titles, QStringList{QStringLiteral("Задайте пароль преподавателя")});
  EXPECT_EQ(tree.platform().boxTexts(),
            (QStringList{"Пароль преподавателя должен быть не короче 8 символов.",
                         "Пароль преподавателя должен быть не короче 8 символов.",
                         "Пароли не совпадают. Введите пароль дважды одинаково.", noticeText()}));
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

    EXPECT_EQ(instructor::ResetInstructorPassword(tree.root()),
              QDir::toNativeSeparators(tree.path("Base/settings.ini")));
    EXPECT_TRUE(instructor::ReadPasswordHash(tree.path("Base/settings.ini")).isEmpty());
    EXPECT_EQ(tree.readLines("Base/settings.ini"), lines.mid(0, 4));
  }
  EXPECT_NE(hashes[0], hashes[1]);
  testing_support::ClearSettings();
}

TEST(InstructorPasswordStore, TheContentToolResetsItOnTheTree) {
  // The built tool asks the real system, whose file, once set, rightly
  // refuses this reset (as the test with a scratch /etc shows).
  if (QFileInfo::exists(QStringLiteral("/etc/zorban/instructor")))
    GTEST_SKIP() << "this computer keeps the instructor's password in /etc/zorban/instructor";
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

// The system's file: a whole hash line is the password, anything else is
// named as spoilt; no file at all leaves the tree in charge.
TEST(SystemSecret, OnlyAWholeHashLineIsThePassword) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/instructor");
  const QByteArray hash = instructor::HashPassword(kPassword).toLatin1();
  struct Case {
    const char* name;
    std::optional<QByteArray> bytes;  // none: no file
    bool holdsHash;
    const char* error;  // what the refusal says; null: none
  };
  const Case cases[] = {
      {"no file", std::nullopt, false, nullptr},
      {"the hash and a line end", hash + "\n", true, nullptr},
      {"the hash and a Windows line end", hash + "\r\n", true, nullptr},
      {"the hash alone", hash, true, nullptr},
      {"an empty file", QByteArray(), false, "поврежден"},
      {"a hash cut short", hash.left(40) + "\n", false, "поврежден"},
      {"a second line", hash + "\n" + hash + "\n", false, "поврежден"},
      {"blank lines after it", hash + "\n\n", false, "поврежден"},
      {"another kind of hash", "$2y$10$abcdefghijklmnopqrstuv\n", false, "поврежден"},
      {"far too large", QByteArray(5000, 'x'), false, "больше 4096 байт"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path);
    if (c.bytes) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(*c.bytes);
    }
    const QString error = testing_support::ContentErrorOf([&] {
      const std::optional<QString> read = instructor::ReadSystemSecret(path);
      EXPECT_EQ(read.has_value(), c.holdsHash);
      if (read) {
        EXPECT_TRUE(instructor::PasswordMatches(kPassword, *read));
      }
    });
    if (!c.error) {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      continue;
    }
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(path))) << error.toStdString();
  }
  EXPECT_EQ(instructor::ReadSystemSecret({}), std::nullopt);
  // Something that is no file: a folder, a FIFO (never waited on).
  QFile::remove(path);
  ASSERT_TRUE(QDir().mkdir(path));
  EXPECT_TRUE(testing_support::ContentErrorOf([&] {
                instructor::ReadSystemSecret(path);
              }).contains("не читается"));
  ZORBAN_POSIX_ONLY("a FIFO");
  const QString fifo = dir.path() + QStringLiteral("/fifo");
  ASSERT_EQ(testing_support::MakeFifo(fifo), 0);
  EXPECT_TRUE(testing_support::ContentErrorOf([&] {
                instructor::ReadSystemSecret(fifo);
              }).contains("не читается"));
}

TEST(SystemSecret, IsWrittenWholeForEveryAccountToReadWhateverTheUmask) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/etc/zorban/instructor");
  const QString first = instructor::HashPassword(kPassword);
  const QString second = instructor::HashPassword(kSystemPassword);
  const mode_t umask = ::umask(077);
  instructor::WriteSystemSecret(path, first);
  instructor::WriteSystemSecret(path, second);
  ::umask(umask);
  EXPECT_EQ(instructor::ReadSystemSecret(path), second);
  ZORBAN_POSIX_ONLY("file modes");
  const auto modeOf = [](const QString& file) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0) << file.toStdString();
    return status.st_mode & 07777;
  };
  EXPECT_EQ(modeOf(path), 0644u);
  EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/etc/zorban")), 0755u);
  EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/etc")), 0755u);
  EXPECT_EQ(QDir(dir.path() + QStringLiteral("/etc/zorban")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"instructor"});

  // A place it cannot take: named, the new file gone, nothing half written.
  const QString taken = dir.path() + QStringLiteral("/taken/instructor");
  ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
  const QString error =
      testing_support::ContentErrorOf([&] { instructor::WriteSystemSecret(taken, first); });
  EXPECT_TRUE(error.startsWith(taken) && error.contains("не записан")) << error.toStdString();
  EXPECT_EQ(QDir(dir.path() + QStringLiteral("/taken")).entryList(QDir::Files | QDir::Hidden),
            QStringList{});
}

// The attack on a shared tree that anyone may write: the tree's password
// reset, removed or swapped for the learner's own; once the administrator
// has set the system's password none of it opens the report, and the first
// password is never offered again.
struct Tampering {
  const char* name;
  void (*apply)(ContentTree& tree);
};

void PrintTo(const Tampering& tampering, std::ostream* os) { *os << tampering.name; }

class SystemPassword : public InstructorPassword,
                       public ::testing::WithParamInterface<Tampering> {};

TEST_P(SystemPassword, OpensTheReportWhateverIsDoneToTheTree) {
  tree.writeLines("Base/settings.ini",
                  {"[General]", "PasswordMultiplier=37", "PasswordAddend=11", "", "[Instructor]",
                   "PasswordHash=" + instructor::HashPassword(kPassword)});
  ASSERT_EQ(setSystemPassword(kSystemPassword, kSystemPassword), 0);
  GetParam().apply(tree);
  logInAs(0);
  tree.platform().clearBoxes();
  pushEntries({{kPassword, kPassword}, {kLearnersOwn, kLearnersOwn}});
  EXPECT_EQ(report(), nullptr);
  EXPECT_EQ(titles, QStringList{"Пароль преподавателя"});
  EXPECT_EQ(tree.platform().boxTexts(),
            (QStringList{"Неверный пароль преподавателя.", "Неверный пароль преподавателя."}));
  // The wrong entries are counted in the tree, the one place the program
  // may write.
  EXPECT_EQ(instructor::ReadThrottle(tree.path("Base/settings.ini")).wrongInARow(), 2);

  pushEntries({{kSystemPassword, {}}});
  EXPECT_TRUE(report());
  EXPECT_EQ(titles, (QStringList{"Пароль преподавателя", "Пароль преподавателя"}));
  EXPECT_EQ(tree.platform().boxes.size(), 2u);  // and no word of the tree keeping it
}

INSTANTIATE_TEST_SUITE_P(
    TreeTamperings, SystemPassword,
    ::testing::Values(
        Tampering{"ResetByTheContentTool",
                  [](ContentTree& tree) {
                    const QByteArray before = tree.readBytes("Base/settings.ini");
                    const QString said = testing_support::ContentErrorOf(
                        [&] { instructor::ResetInstructorPassword(tree.root()); });
                    EXPECT_TRUE(said.contains("пароль дерева не используется") &&
                                said.contains(instructor::kSetSecretCommand))
                        << said.toStdString();
                    EXPECT_EQ(tree.readBytes("Base/settings.ini"), before);
                  }},
        Tampering{"SettingsCopiedBackWithoutAPassword",
                  [](ContentTree& tree) {
                    tree.writeLines("Base/settings.ini",
                                    {"[General]", "PasswordMultiplier=37", "PasswordAddend=11"});
                  }},
        Tampering{"TheLearnersOwnHashPutInTheTree",
                  [](ContentTree& tree) {
                    tree.writeLines(
                        "Base/settings.ini",
                        {"[General]", "PasswordMultiplier=37", "PasswordAddend=11", "[Instructor]",
                         "PasswordHash=" + instructor::HashPassword(kLearnersOwn)});
                  }},
        Tampering{"SettingsRemoved", [](ContentTree& tree) { tree.remove("Base/settings.ini"); }}),
    [](const ::testing::TestParamInfo<Tampering>& info) { return std::string(info.param.name); });

TEST_F(InstructorPassword, ASystemFileThatCannotBeUsedLetsNobodyIn) {
  tree.writeLines("Base/settings.ini",
                  {"[General]", "PasswordMultiplier=37", "PasswordAddend=11", "", "[Instructor]",
                   "PasswordHash=" + instructor::HashPassword(kPassword)});
  const QString path = tree.platform().instructorSecret;
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  logInAs(0);
  struct Case {
    const char* name;
    bool folder;  // a folder in the file's place, else this text
    QByteArray text;
    const char* says;
  };
  const Case cases[] = {
      {"spoilt", false, "$argon2id$v=19$m=65536\n", "файл поврежден"},
      {"a folder in its place", true, {}, "файл не читается"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path).removeRecursively();
    QFile::remove(path);
    if (c.folder) {
      ASSERT_TRUE(QDir().mkdir(path));
    } else {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.text);
    }
    tree.platform().clearBoxes();
    titles.clear();
    pushEntries({{kPassword, kPassword}});
    EXPECT_EQ(report(), nullptr);
    EXPECT_EQ(titles, QStringList{});  // neither asked nor offered to be set
    tree.platform().dialogs.clear();
    ASSERT_EQ(tree.platform().boxes.size(), 1u);
    const QString said = tree.platform().boxes[0].text;
    EXPECT_TRUE(said.startsWith(QDir::toNativeSeparators(path)) &&
                said.contains(QString::fromUtf8(c.says)) &&
                said.contains(instructor::kSetSecretCommand))
        << said.toStdString();
    EXPECT_EQ(tree.platform().boxes[0].caption, QStringLiteral("Пароль преподавателя"));
    EXPECT_FALSE(testing_support::ContentErrorOf([&] {
                   instructor::ResetInstructorPassword(tree.root());
                 }).isEmpty());
    EXPECT_TRUE(instructor::PasswordMatches(
        kPassword, instructor::ReadPasswordHash(tree.path("Base/settings.ini"))));
  }
}

TEST_F(InstructorPassword, WithoutTheSystemFileTheReportSaysOnceARunThatTheTreeKeepsIt) {
  logInAs(0);
  tree.platform().clearBoxes();
  pushEntries({{kPassword, kPassword}});
  ASSERT_TRUE(report());
  ASSERT_EQ(tree.platform().boxes.size(), 1u);
  const platform::RecordedBox box = tree.platform().boxes[0];
  EXPECT_EQ(box.caption, QStringLiteral("Отчет по ученикам"));
  EXPECT_TRUE(box.hasOwner);
  for (const QString& part :
       {QDir::toNativeSeparators(tree.path("Base/settings.ini")),
        QStringLiteral("Любой, кто может изменять файлы этого дерева, может сбросить пароль"),
        instructor::kSetSecretCommand, QDir::toNativeSeparators(tree.platform().instructorSecret)})
    EXPECT_TRUE(box.text.contains(part)) << part.toStdString();

  const auto nextSession = [this] {
    logInAs(0);
    tree.platform().clearBoxes();
    pushEntries({{kPassword, {}}});
    EXPECT_TRUE(report());
    return tree.platform().boxTexts();
  };
  EXPECT_EQ(nextSession(), QStringList{});  // the same run is not told again
  window = std::make_unique<TRalver>();
  window->show();
  EXPECT_EQ(nextSession(), QStringList{box.text});  // the next run is
}

// The built tool: as an account that is not root it refuses whatever the
// input, and it never takes the password as an argument.
TEST(InstructorPasswordStore, TheContentToolSetsTheSystemsPasswordOnlyForRoot) {
  ZORBAN_POSIX_ONLY("root, and setpriv to run as another account");
  const auto run = [](QStringList arguments, const QByteArray& input, QByteArray* said) {
    QString program = QStringLiteral(ZORBAN_CONTENT_TOOL);
    if (testing_support::RunsAsRoot()) {
      // As nobody, so that a run as root in a test never reaches /etc.
      arguments.prepend(program);
      arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + arguments;
      program = QStringLiteral("setpriv");
    }
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForStarted(30000));
    tool.write(input);
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(30000));
    *said = tool.readAllStandardError();
    return tool.exitCode();
  };
  const QByteArray typed = (kPassword + "\n" + kPassword + "\n").toUtf8();
  QByteArray said;
  EXPECT_EQ(run({"set-instructor-password"}, typed, &said), 1);
  EXPECT_TRUE(QString::fromUtf8(said).contains(instructor::kSetSecretCommand))
      << said.toStdString();
  EXPECT_EQ(run({"set-instructor-password", kPassword}, typed, &said), 2);
  EXPECT_TRUE(QString::fromUtf8(said).contains("не принимает аргументов")) << said.toStdString();
}

// The built tools end to end, as root in a mount namespace of their own
// with a scratch /etc: the password is set from the lines fed, the file is
// left for every account to read, and the tree's reset then refuses and
// changes nothing.
TEST(InstructorPasswordStore, TheBuiltToolSetsTheSystemsPasswordAndTheTreesResetRefuses) {
  ZORBAN_POSIX_ONLY("root in a mount namespace of its own");
  if (!testing_support::RunsAsRoot() ||
      QProcess::execute(QStringLiteral("unshare"), {"-m", "true"}) != 0)
    GTEST_SKIP() << "needs root and a mount namespace";
  ContentTree tree;
  tree.writeUserFiles();
  tree.writeBytes("FILE/.keep", {});
  tree.writeLines("Base/settings.ini",
                  {"[Instructor]", "PasswordHash=" + instructor::HashPassword(kPassword)});
  const QByteArray before = tree.readBytes("Base/settings.ini");
  const QString script = QStringLiteral(
      "mount -t tmpfs -o mode=0755 tmpfs /etc || exit 9\n"
      "\"$1\" set-instructor-password || exit 10\n"
      "stat -c %a /etc/zorban /etc/zorban/instructor\n"
      "cat /etc/zorban/instructor\n"
      "\"$1\" reset-instructor-password \"$2\"\n"
      "echo \"reset $?\"\n");
  QProcess shell;
  shell.start(QStringLiteral("unshare"),
              {"-m", "sh", "-c", script, "sh", QStringLiteral(ZORBAN_CONTENT_TOOL), tree.root()});
  ASSERT_TRUE(shell.waitForStarted(30000));
  shell.write((kSystemPassword + "\n" + kSystemPassword + "\n").toUtf8());
  shell.closeWriteChannel();
  ASSERT_TRUE(shell.waitForFinished(60000));
  const QByteArray said = shell.readAllStandardError();
  const QStringList lines = QString::fromUtf8(shell.readAllStandardOutput()).split('\n');
  ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString() << said.toStdString();
  EXPECT_TRUE(lines[0].contains("Пароль преподавателя задан (/etc/zorban/instructor)"));
  EXPECT_EQ(lines.mid(1, 2), (QStringList{"755", "644"}));
  EXPECT_TRUE(instructor::PasswordMatches(kSystemPassword, lines[3]));
  EXPECT_EQ(lines[4], QStringLiteral("reset 1"));
  EXPECT_TRUE(said.contains("set-instructor-password")) << said.toStdString();
  EXPECT_EQ(tree.readBytes("Base/settings.ini"), before);
}

}  // namespace
