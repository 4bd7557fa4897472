// One content tree for several OS accounts: `share` gives it to a group and
// checks it; two accounts of the group then study on it in turn, each the
// whole program in a process of its own, and an account outside the group
// writes nothing.

#include "tools/zorban-content/sharetree.h"
#include "platform/filemodes.h"
#include "tests/support/contentfixture.h"
#include "tests/support/pcprocess.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketbank.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using platform::StatusOf;

QString Joined(const QStringList& lines) { return lines.join('\n'); }

QString GroupOfTree(const testing_support::ContentTree& tree) {
  return platform::GroupNameOf(StatusOf(tree.root()).group);
}

// A tree as a copy or an unpacked archive leaves it: folders 0755, files
// 0644, one file marked read-only, one folder and one file made writable
// for all (the folder sticky, as /tmp), and a link to a file outside.
void WriteUnsharedTree(testing_support::ContentTree& tree, const QString& outside) {
  tree.writeUserFiles();
  tree.writeBytes("FILE/PDD/page.html", "<html></html>");
  tree.writeBytes("lists/open.txt", "x");
  tree.writeBytes("Base/kept.txt", "x");
  platform::SetModeOf(tree.path("lists/open.txt"), 0666);
  platform::SetModeOf(tree.path("lists"), 01777);
  platform::SetModeOf(tree.path("Base/kept.txt"), 0444);
  QFile::link(outside, tree.path("FILE/outside"));
}

TEST(ShareTree, GivesEveryFolderAndFileToTheGroupAndChecksTheResult) {
  ZORBAN_POSIX_ONLY("file modes");
  const testing_support::Umask mask(022);
  testing_support::ContentTree tree;
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath("own.txt");
  QFile(outside).open(QIODevice::WriteOnly);
  platform::SetModeOf(outside, 0600);
  WriteUnsharedTree(tree, outside);
  const QString group = GroupOfTree(tree);

  const content_tool::ShareReport before = content_tool::CheckSharedTree(tree.root());
  EXPECT_FALSE(before.ok);
  EXPECT_TRUE(Joined(before.lines).contains("не так: Base/spisok.000: права 0644, нужны 0664"))
      << Joined(before.lines).toStdString();
  EXPECT_EQ(StatusOf(tree.path("Base")).mode, 0755u) << "a check changes nothing";

  const content_tool::ShareReport shared = content_tool::ShareTree(tree.root(), group);
  EXPECT_TRUE(shared.ok) << Joined(shared.lines).toStdString();
  EXPECT_TRUE(Joined(shared.lines).contains("исправлено: FILE/PDD: права 0755 → 2775"))
      << Joined(shared.lines).toStdString();
  const QMap<QString, unsigned> modes = {
      {".", 02700 | 0070},  // the scratch root was 0700
      {"Base", 02775},
      {"FILE/PDD", 02775},
      {"lists", 02775},
      {"Base/spisok.000", 0664},
      {"FILE/PDD/page.html", 0664},
      {"lists/open.txt", 0664},  // no longer writable for all
      {"Base/kept.txt", 0444},   // still read-only
  };
  for (auto it = modes.begin(); it != modes.end(); ++it)
    EXPECT_EQ(StatusOf(tree.path(it.key())).mode, it.value()) << it.key().toStdString();
  EXPECT_EQ(StatusOf(outside).mode, 0600u) << "a link is never followed";

  EXPECT_TRUE(content_tool::CheckSharedTree(tree.root()).ok);
  const content_tool::ShareReport again = content_tool::ShareTree(tree.root(), group);
  EXPECT_TRUE(again.ok);
  EXPECT_TRUE(again.lines.last().contains("исправлено 0, не так 0"))
      << Joined(again.lines).toStdString();
}

TEST(ShareTree, RefusesAnUnknownGroupAndAFolderThatIsNoTreeChangingNothing) {
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  tree.writeBytes("FILE/PDD/page.html", "<html></html>");
  QTemporaryDir plain;
  const unsigned mode = StatusOf(tree.path("Base")).mode;
  struct Case {
    QString root;
    QString group;
    const char* says;
  };
  const Case cases[] = {
      {tree.root(), "zorban-no-such-group", "Группы \"zorban-no-such-group\" нет в системе"},
      {plain.path(), GroupOfTree(tree), "не дерево материалов"},
  };
  for (const Case& c : cases) {
    const content_tool::ShareReport report = content_tool::ShareTree(c.root, c.group);
    EXPECT_FALSE(report.ok) << c.says;
    ASSERT_EQ(report.lines.size(), 1) << Joined(report.lines).toStdString();
    EXPECT_TRUE(report.lines.first().contains(QString::fromUtf8(c.says)))
        << report.lines.first().toStdString();
  }
  EXPECT_EQ(StatusOf(tree.path("Base")).mode, mode);
}

// ---- Several accounts, which only root can act as ----------------------

// A group of the system's own for the test's lifetime.
class TemporaryGroup {
 public:
  TemporaryGroup() : name_(QStringLiteral("zorban-test-%1").arg(::getpid())) {
    if (QProcess::execute(QStringLiteral("groupadd"), {name_}) == 0)
      id_ = platform::GroupIdOf(name_);
  }
  ~TemporaryGroup() {
    if (id_) QProcess::execute(QStringLiteral("groupdel"), {name_});
  }
  TemporaryGroup(const TemporaryGroup&) = delete;
  TemporaryGroup& operator=(const TemporaryGroup&) = delete;

  const QString& name() const { return name_; }
  std::optional<unsigned> id() const { return id_; }

 private:
  QString name_;
  std::optional<unsigned> id_;
};

struct Account {
  unsigned uid;
  unsigned gid;
  std::optional<unsigned> group;  // the supplementary group it is in, if any
};

using Reply = testing_support::PcReply;

// The whole program offscreen (zorban-classroom-pc), run as `account` with a
// home folder of its own, driven a command a line.
class Learner {
 public:
  Learner(const QString& tree, const QString& home, const Account& account) {
    QStringList arguments = {QStringLiteral("--reuid=%1").arg(account.uid),
                             QStringLiteral("--regid=%1").arg(account.gid)};
    arguments << (account.group ? QStringLiteral("--groups=%1").arg(*account.group)
                                : QStringLiteral("--clear-groups"));
    arguments << QStringLiteral("--") << QStringLiteral(ZORBAN_CLASSROOM_PC) << tree << home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("setpriv"), arguments);
  }
  ~Learner() {
    process_.closeWriteChannel();  // the end of its input ends it
    if (!process_.waitForFinished(30000)) process_.kill();
    process_.waitForFinished(5000);
  }
  Learner(const Learner&) = delete;
  Learner& operator=(const Learner&) = delete;

  Reply run(const QString& command) { return testing_support::RunPcCommand(process_, command); }

  // Registers, logs in and answers ticket 1 with one mistake: each step
  // must go through with its results written.
  void study(const QString& name) {
    const Reply registered = run("register " + name);
    expectWritten("register", registered);
    ASSERT_EQ(registered.shown.size(), 1);
    expectWritten("login", run("login " + registered.shown.first()));
    expectWritten("ticket", run(QStringLiteral("ticket 1 21111111111111111111")));
    expectWritten("logout", run(QStringLiteral("logout")));
  }

 private:
  static void expectWritten(const char* step, const Reply& reply) {
    EXPECT_EQ(reply.error, QString()) << step << ": " << Joined(reply.boxes).toStdString();
    EXPECT_EQ(reply.warnings, QStringList()) << step << ": " << Joined(reply.boxes).toStdString();
  }

  QProcess process_;
};

int RunTool(const QStringList& arguments, QString* output) {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(QStringLiteral(ZORBAN_CONTENT_TOOL), arguments);
  if (!tool.waitForFinished(120000)) {
    tool.kill();
    tool.waitForFinished(5000);
    return -1;
  }
  *output = QString::fromUtf8(tool.readAll());
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// Every file of the folder with a digest of its bytes.
QMap<QString, QByteArray> Contents(const QString& folder) {
  QMap<QString, QByteArray> contents;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    contents[path] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  }
  return contents;
}

// How many answers the store holds under each learner's name.
QMap<QString, int> AnswersByName(const QString& store) {
  QMap<QString, int> answers;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "share-check");
    db.setDatabaseName(store);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery query(db);
      query.exec(
          QStringLiteral("SELECT l.name, COUNT(*) FROM answers a"
                         " JOIN learners l ON l.id = a.learner GROUP BY l.name"));
      while (query.next()) answers[query.value(0).toString()] = query.value(1).toInt();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("share-check"));
  return answers;
}

TEST(ShareTree, TwoAccountsOfTheGroupStudyInTurnAndAnAccountOutsideItWritesNothing) {
  ZORBAN_POSIX_ONLY("other accounts and groups (setpriv, groupadd, chown)");
  if (!testing_support::RunsAsRoot())
    GTEST_SKIP() << "acting as other accounts needs root (setpriv, groupadd); CI runs as root";
  if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("groupadd")).isEmpty())
    GTEST_SKIP() << "setpriv or groupadd missing (util-linux, passwd)";
  const TemporaryGroup group;
  ASSERT_TRUE(group.id()) << "groupadd " << group.name().toStdString() << " failed";
  // nobody and daemon are in the group; bin is not.
  const Account first{65534, 65534, group.id()};
  const Account second{1, 1, group.id()};
  const Account outsider{2, 2, std::nullopt};

  const testing_support::Umask mask(022);
  testing_support::ContentTree tree;
  tree.copySampleTree();
  tree.writeUserFiles();
  tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
  // Readable for all, as an installed tree: the outsider fails at writing.
  platform::SetModeOf(tree.root(), 0755);
  for (QDirIterator it(tree.root(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    platform::SetModeOf(it.next(), 0644);
  QTemporaryDir homes;
  platform::SetModeOf(homes.path(), 0755);
  // Its home and runtime folder, the account's own.
  const auto homeOf = [&homes](const Account& account) {
    const QString home = homes.filePath(QString::number(account.uid));
    for (const QString& folder : {home, home + QStringLiteral("/runtime")}) {
      QDir().mkpath(folder);
      platform::SetModeOf(folder, 0700);
#ifndef Q_OS_WIN
      ::chown(QFile::encodeName(folder).constData(), account.uid, account.gid);
#endif
    }
    return home;
  };

  QString output;
  ASSERT_EQ(RunTool({"share", tree.root(), group.name()}, &output), 0) << output.toStdString();
  // Before the group's accounts study, so what they make is checked too.
  ASSERT_EQ(RunTool({"share", "--check", tree.root()}, &output), 0) << output.toStdString();

  const QString ivanov = QStringLiteral("Иванов Иван");
  const QString petrov = QStringLiteral("Петров Пётр");
  {
    Learner learner(tree.root(), homeOf(first), first);
    learner.study(ivanov);
  }
  {
    Learner learner(tree.root(), homeOf(second), second);
    learner.study(petrov);
  }
  const QStringList names = tree.readLines("Base/spisok.000");
  EXPECT_TRUE(names.contains(ivanov) && names.contains(petrov)) << Joined(names).toStdString();
  EXPECT_EQ(tree.readInts("Base/nomer.000").value(1), 2) << "the last number handed out";
  const QMap<QString, int> answers = AnswersByName(tree.path("Base/progress.sqlite"));
  EXPECT_EQ(answers.value(ivanov), 20);
  EXPECT_EQ(answers.value(petrov), 20);
  // What the first account made, the second wrote: it stays the group's.
  for (const char* made : {"Base/progress.sqlite", "Base/users.lock"}) {
    const platform::EntryStatus entry = StatusOf(tree.path(made));
    EXPECT_EQ(entry.owner, first.uid) << made;
    EXPECT_EQ(entry.group, *group.id()) << made;
    EXPECT_EQ(entry.mode, 0664u) << made;
  }
  EXPECT_EQ(RunTool({"share", "--check", tree.root()}, &output), 0) << output.toStdString();

  // An account outside the group may read the tree but write nothing in it.
  const QMap<QString, QByteArray> before = Contents(tree.root());
  {
    Learner learner(tree.root(), homeOf(outsider), outsider);
    const Reply registered = learner.run(QStringLiteral("register Сидоров Сидор"));
    EXPECT_EQ(registered.error, QStringLiteral("not registered"));
    EXPECT_FALSE(registered.boxes.isEmpty());
    const Reply login = learner.run(QStringLiteral("login 1"));
    EXPECT_EQ(login.error, QStringLiteral("not logged in")) << Joined(login.boxes).toStdString();
  }
  EXPECT_EQ(Contents(tree.root()), before);
}

}  // namespace
