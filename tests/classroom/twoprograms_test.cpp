// Two programs on one content tree and one classroom server, as two PCs
// share a network folder and the school's server: a learner registered on
// either is in the instructor's report on both, and a learner who studies
// on both PCs finds the same statistics at each. Each PC is a process of
// its own (zorban-classroom-pc: the main window offscreen, driven line by
// line), with its own home folder and so its own outbox.

#include "tests/support/contentfixture.h"
#include "tests/support/pcprocess.h"
#include "tests/support/testserver.h"
#include "tests/tickets/ticketfixture.h"
#include "tools/zorban-content/classroomsetup.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kIvanov = QStringLiteral("Иванов Иван");
const QString kPetrov = QStringLiteral("Петров Пётр");
// Also the server's instructor's role's: the same as every test's that sets
// it (the role is the cluster's).
const QString kInstructor = QStringLiteral("пароль учителя");

std::string Lines(const QStringList& lines) { return lines.join('\n').toStdString(); }

// What a PC answered to one command.
using Reply = testing_support::PcReply;

class ClassroomPc {
 public:
  explicit ClassroomPc(const QString& tree) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(ZORBAN_CLASSROOM_PC), {tree, home_.path()});
  }
  ~ClassroomPc() {
    process_.closeWriteChannel();  // the end of its input ends it
    if (!process_.waitForFinished(30000)) process_.kill();
  }
  ClassroomPc(const ClassroomPc&) = delete;
  ClassroomPc& operator=(const ClassroomPc&) = delete;

  // Runs `command` and waits for its answer line.
  Reply run(const QString& command) { return testing_support::RunPcCommand(process_, command); }

  // Runs `command`, which must succeed with the store writing on the server;
  // what it showed.
  QStringList shown(const QString& command) {
    const Reply reply = run(command);
    const std::string what = command.toStdString() + "; boxes: " + Lines(reply.boxes);
    EXPECT_EQ(reply.error, QString()) << what;
    EXPECT_EQ(reply.warnings, QStringList()) << what;
    return reply.shown;
  }

 private:
  QTemporaryDir home_;
  QProcess process_;
};

// The tree's settings name the server, as the school's set-up writes them.
void UseServer(const testing_support::ContentTree& tree, const classroom::ServerSettings& server) {
  QFile ini(tree.path("Base/settings.ini"));
  ASSERT_TRUE(ini.open(QIODevice::Append));
  ini.write(QStringLiteral("\r\n[Classroom]\r\nHost=%1\r\nPort=%2\r\nDatabase=%3\r\nUser=%4\r\n"
                           "SslMode=disable\r\n")
                .arg(server.host)
                .arg(server.port)
                .arg(server.database, server.user)
                .toUtf8());
}

TEST(TwoPrograms, SeeEachOthersLearnersAndTheSameStatisticsOfOne) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.copySampleTree();
  tree.writeUserFiles();
  tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
  // Prepared as a school's server: the PCs log in as the learners' role,
  // and the instructor's password is the server's.
  const content_tool::ClassroomReport init =
      content_tool::InitClassroom(database.settings(), kInstructor);
  ASSERT_TRUE(init.ok) << init.lines.join('\n').toStdString();
  classroom::ServerSettings server = database.settings();
  server.user = QLatin1String(classroom::kLearnerRole);
  UseServer(tree, server);

  ClassroomPc first(tree.root());
  ClassroomPc second(tree.root());
  const QStringList ivanov = first.shown("register " + kIvanov);
  const QStringList petrov = second.shown("register " + kPetrov);
  ASSERT_EQ(ivanov.size(), 1);
  ASSERT_EQ(petrov.size(), 1);
  ASSERT_NE(ivanov, petrov);

  // Ivanov: ticket 1 with one mistake on the first PC, ticket 2 with three
  // and an exam on the second; Petrov one exam on the second.
  first.shown("login " + ivanov[0]);
  first.shown("ticket 1 12111111111111111111");
  second.shown("login " + petrov[0]);
  second.shown("exam");
  second.shown("logout");
  second.shown("login " + ivanov[0]);
  second.shown("ticket 2 22211111111111111111");
  second.shown("exam");

  const QStringList mineHere = first.shown("mine");
  const QStringList mineThere = second.shown("mine");
  EXPECT_EQ(mineHere, mineThere) << "first PC:\n"
                                 << Lines(mineHere) << "\nsecond PC:\n"
                                 << Lines(mineThere);
  const QString states = mineHere.join('\n');
  EXPECT_TRUE(states.contains("Билет 1: последняя попытка: не больше двух ошибок"))
      << Lines(mineHere);
  EXPECT_TRUE(states.contains("Билет 2: последняя попытка: больше двух ошибок")) << Lines(mineHere);

  first.shown("logout");
  second.shown("logout");
  first.shown("login 0");
  second.shown("login 0");
  // Each PC has the server check the instructor's password.
  const QStringList reportHere = first.shown("report " + kInstructor);
  const QStringList reportThere = second.shown("report " + kInstructor);
  EXPECT_EQ(reportHere, reportThere) << "first PC:\n"
                                     << Lines(reportHere) << "\nsecond PC:\n"
                                     << Lines(reportThere);
  const QString report = reportHere.join('\n');
  EXPECT_TRUE(report.contains(kIvanov) && report.contains(kPetrov)) << Lines(reportHere);

  const QStringList learnerHere = first.shown("learner " + kIvanov);
  EXPECT_EQ(learnerHere, second.shown("learner " + kIvanov));
  // The instructor sees what the learner saw.
  EXPECT_EQ(learnerHere, mineHere);
  EXPECT_EQ(first.shown("learner " + kPetrov), second.shown("learner " + kPetrov));

  // Everything went to the server: the tree holds no store of its own.
  EXPECT_FALSE(QFile::exists(tree.path("Base/progress.sqlite")));
}

// A PC with a content tree of its own, as a school installs one on each
// Windows PC: the server hands out the numbers and each tree's names list
// follows the server's, so no number goes to two learners and a learner
// registered on one PC logs in on the other.
TEST(TwoPrograms, WithTreesOfTheirOwnShareOneNumberingAndOneList) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  const content_tool::ClassroomReport init =
      content_tool::InitClassroom(database.settings(), kInstructor);
  ASSERT_TRUE(init.ok) << init.lines.join('\n').toStdString();
  classroom::ServerSettings server = database.settings();
  server.user = QLatin1String(classroom::kLearnerRole);
  testing_support::ContentTree firstTree;
  testing_support::ContentTree secondTree;
  for (testing_support::ContentTree* tree : {&firstTree, &secondTree}) {
    tree->copySampleTree();
    tree->writeUserFiles();
    tree->writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(1)));
    UseServer(*tree, server);
  }
  ClassroomPc first(firstTree.root());
  ClassroomPc second(secondTree.root());
  // In turn, as a queue of new learners at two desks: each tree's own
  // number file would have given 1, 1, 2, 2.
  const QStringList numbers{first.shown("register " + kIvanov).value(0),
                            second.shown("register " + kPetrov).value(0),
                            first.shown("register Сидоров Сидор").value(0),
                            second.shown("register Смирнова Анна").value(0)};
  EXPECT_EQ(numbers, QStringList({"1", "2", "3", "4"}));

  // One more at the first PC: the second has not seen him at any
  // registration of its own, and follows the server's list.
  EXPECT_EQ(first.shown("register Кузнецова Анна"), QStringList{"5"});
  const QStringList expected{QStringLiteral("Администратор"),
                             kIvanov,
                             kPetrov,
                             QStringLiteral("Сидоров Сидор"),
                             QStringLiteral("Смирнова Анна"),
                             QStringLiteral("Кузнецова Анна")};
  EXPECT_EQ(second.shown("follow"), expected);
  EXPECT_EQ(secondTree.readInts(QStringLiteral("Base/nomer.000")).value(1), 5);
  EXPECT_EQ(first.shown("follow"), expected);

  // Kuznetsova, registered at the first PC, studies at the second.
  second.shown("login 5");
  second.shown("ticket 1 11111111111111111111");
  const QStringList there = second.shown("mine");
  second.shown("logout");
  first.shown("login 5");
  EXPECT_EQ(first.shown("mine"), there);
  EXPECT_TRUE(there.join('\n').contains("Билет 1")) << Lines(there);
}

}  // namespace
