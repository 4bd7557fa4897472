// Registration with a classroom server: the server hands out the numbers,
// so the tree's own number file does not decide them, and a server this PC
// may not write refuses the registration before any number is taken.

#include "users/registration.h"
#include "classroom/serverlearners.h"
#include "classroom/storewrites.h"
#include "progress/schemaupgrade.h"
#include "tests/classroom/learnerpc.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "users/recordfileio.h"
#include "users/userfiles.h"

#include <QLabel>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using testing_support::ContentTree;
using testing_support::ScratchDatabase;

// The first value of `sql` on the server, as text.
QString ServerValue(const classroom::ServerSettings& settings, const QString& sql) {
  // The connection has a name of its own, so it does not replace Qt's default connection or one
  // the program under test has opened.
  const QString name = QStringLiteral("registration-test");
  QString value;
  {
    // The handle and the query live in this inner block because removeDatabase() needs them gone:
    // Qt warns about a connection still in use otherwise. The value outlives them as a plain
    // string.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    // A failed connection, a failed statement and an empty result all leave the value empty, so
    // callers compare with a text that is not empty.
    if (db.open()) {
      QSqlQuery query(db);
      if (query.exec(sql) && query.next()) value = query.value(0).toString();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return value;
}

// Callers pass port 0 for the server as it is, and ClosedPort() for one out of reach.
void UseServer(ContentTree& tree, const classroom::ServerSettings& server, int port = 0) {
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  testing_support::ClassroomSection(server, port));
}

// The registrations' turn held by another PC, on a connection of its own,
// until released.
class OtherPCsTurn {
 public:
  // A PostgreSQL advisory lock taken this way belongs to the session, so it stays held after the
  // query object is gone, until the connection closes. Such locks are separate for each database,
  // hence the connection to the same database as the registration's. A failed open() or statement
  // leaves held_ false, which the test checks before relying on the turn.
  explicit OtherPCsTurn(const classroom::ServerSettings& settings) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kName);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    held_ = db.open() && QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_lock(1515147842)"));
  }
  // Frees the turn when a failed ASSERT leaves the test before its own release().
  ~OtherPCsTurn() { release(); }
  bool held() const { return held_; }
  void release() {
    // Makes a second call do nothing: the test releases the turn itself and the destructor then
    // calls this again.
    if (!QSqlDatabase::contains(kName)) return;
    // Passing false keeps Qt from reopening the connection just to close it. Closing ends the
    // session, and the server drops its lock with it. The temporary handle is gone at the end of
    // the statement, so the connection can be removed next.
    QSqlDatabase::database(kName, false).close();
    QSqlDatabase::removeDatabase(kName);
  }

 private:
  // One name for the whole class, so two of these objects must not be alive at once.
  static inline const QString kName = QStringLiteral("other-pcs-turn");
  bool held_ = false;
};

// A loopback port nothing listens on (the reasons' table uses it too).
int ClosedPort() { return 1; }

// A name's place in the list is the learner's number, with the administrator at 0. FollowedNames()
// is called directly, so this test needs no server.
TEST(ClassroomRegistrationNumbers, ANamesListFollowsTheServersAndKeepsWhatItDoesNotKnow) {
  classroom::ServerLearners server;
  // With three local lines, number 2 replaces "Старый", number 3 is unknown to both sides and
  // becomes an empty line, and number 4 is appended, which makes five lines.
  server.names = {{2, QStringLiteral("Петров")}, {4, QStringLiteral("Новая")}};
  const struct {
    const char* what;
    QStringList local;
    QStringList followed;
  } cases[] = {
      {"the administrator and an unknown number stay, a known one is replaced, a gap padded",
       {"Админ", "Местный", "Старый"},
       {"Админ", "Местный", "Петров", "", "Новая"}},
      {"an empty list gets the administrator's empty line", {}, {"", "", "Петров", "", "Новая"}},
      {"a longer list keeps its tail",
       {"Админ", "1", "2", "3", "4", "5"},
       {"Админ", "1", "Петров", "3", "Новая", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(classroom::FollowedNames(c.local, server), c.followed);
  }
}

// For each refusal the test looks at three places a number could have leaked into: the tree's
// number file, its list of names and the server's sequence.
TEST(ClassroomRegistrationNumbers, AServerThisPCMayNotWriteRefusesBeforeANumberIsTaken) {
  const struct {
    const char* what;
    QString owners;  // what the school's owner did to the server
    QString reason;
  } cases[] = {
      {"a newer program's schema",
       QStringLiteral("UPDATE schema_version SET version = %1").arg(progress::kSchemaVersion + 1),
       QStringLiteral("более новой версией программы")},
      {"no right to add learners",
       QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM zorban_learner")
           .arg(classroom::StoreWriteSignature(classroom::StoreWrite::Learner)),
       QStringLiteral("нет права добавлять учеников")},
      {"no numbering, and no right to make it",
       QStringLiteral("DROP FUNCTION zorban_take_learner_number()"),
       QStringLiteral("не может их создать")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new database, since the owner's change would otherwise carry over into the
    // next one.
    ScratchDatabase database;
    // The skip returns from the whole test, not just from this case.
    if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
    // The tree gets the learner's settings, while database.settings() serves the owner's statement
    // and the check at the end.
    const classroom::ServerSettings learner = classroom_testing::AsLearnerPC(database);
    ASSERT_EQ(testing_support::RunOnServer(database.settings(), c.owners), QString());
    ContentTree tree;
    // The 5 ends up as the second value of nomer.000. Being neither 0 nor the next number, it
    // shows both a reset and a step to 6.
    tree.writeUserFiles({QStringLiteral("Администратор")}, 0, 5);
    UseServer(tree, learner);
    users::RecordFileIO records;
    EXPECT_EQ(users::RegisterUnderLock(records, QStringLiteral("Иванов")).number, 0);
    ASSERT_EQ(tree.platform().boxTexts().size(), 1);
    const QString box = tree.platform().boxTexts()[0];
    EXPECT_TRUE(box.contains(c.reason) && box.contains(QStringLiteral("Номер не выдан")))
        << box.toStdString();
    EXPECT_EQ(tree.readInts(QStringLiteral("Base/nomer.000")).value(1), 5);
    EXPECT_EQ(tree.readLines(QStringLiteral("Base/spisok.000")).size(), 1);
    // A sequence's is_called stays false until its first nextval(), and a rollback does not undo
    // nextval(). So this also catches a number taken and then abandoned in a failed transaction.
    EXPECT_EQ(
        ServerValue(database.settings(), QStringLiteral("SELECT is_called FROM learner_numbers")),
        QStringLiteral("false"));
  }
}

TEST(ClassroomRegistrationNumbers, TheServersNumbersWrapAfter99AndTheTreeFollows) {
  ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  const classroom::ServerSettings learner = classroom_testing::AsLearnerPC(database);
  // After setval() to 98 the next number drawn is 99, which puts the wrap one registration away.
  ASSERT_EQ(testing_support::RunOnServer(database.settings(),
                                         QStringLiteral("SELECT setval('learner_numbers', 98)")),
            QString());
  ContentTree tree;
  // The tree's own number says 0: the server's decides.
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Старый")}, 0, 0);
  UseServer(tree, learner);
  users::RecordFileIO records;
  EXPECT_EQ(users::RegisterUnderLock(records, QStringLiteral("Девяносто Девятый")).number, 99);
  // Number 1 comes round again although the tree already has "Старый" there; the newcomer takes
  // over that line.
  EXPECT_EQ(users::RegisterUnderLock(records, QStringLiteral("Новый Первый")).number, 1);
  EXPECT_TRUE(tree.platform().boxTexts().isEmpty())
      << tree.platform().boxTexts().join(" | ").toStdString();
  const QStringList names = tree.readLines(QStringLiteral("Base/spisok.000"));
  ASSERT_EQ(names.size(), 100);
  EXPECT_EQ(names[1], QStringLiteral("Новый Первый"));
  EXPECT_EQ(names[99], QStringLiteral("Девяносто Девятый"));
  // The tree's number follows the last one issued, so it goes back to 1 after the wrap.
  EXPECT_EQ(tree.readInts(QStringLiteral("Base/nomer.000")).value(1), 1);
  EXPECT_EQ(ServerValue(database.settings(),
                        QStringLiteral("SELECT name FROM learner_names WHERE number = 1")),
            QStringLiteral("Новый Первый"));
}

// The turn is held by a second connection, which keeps the registration waiting for as long as the
// test needs, without relying on timing.
TEST(ClassroomRegistrationNumbers, TheDialogStaysLiveWhileTheServerAnswersThenShowsItsBox) {
  const struct {
    const char* what;
    QString owners;  // what the school's owner did to the server
    QString box;
    int number;
  } cases[] = {
      {"a number", {}, QStringLiteral("Ваш номер в системе - 1."), 1},
      {"a refusal",
       QStringLiteral("UPDATE schema_version SET version = %1").arg(progress::kSchemaVersion + 1),
       QStringLiteral("Номер не выдан"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDatabase database;
    if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
    const classroom::ServerSettings learner = classroom_testing::AsLearnerPC(database);
    // The case that gets a number changes nothing on the server, so it has no statement to run.
    if (!c.owners.isEmpty()) {
      ASSERT_EQ(testing_support::RunOnServer(database.settings(), c.owners), QString());
    }
    ContentTree tree;
    tree.writeUserFiles({QStringLiteral("Администратор")}, 0, 0);
    UseServer(tree, learner);
    users::RecordFileIO records;
    // The turn must be held before Return is pressed. Otherwise the registration could finish
    // first, and the checks of the waiting window would find nothing to look at.
    OtherPCsTurn other(database.settings());
    ASSERT_TRUE(other.held());
    TRegist dialog(records);
    dialog.show();
    testing_support::TypeText(dialog.ComboBox1->lineEdit(), QStringLiteral("Иванов"));
    // keyClick() delivers the key directly and returns once it is handled. A registration that
    // blocked the window's thread would hang here, because the turn is released further down on
    // this same thread.
    QTest::keyClick(dialog.ComboBox1->lineEdit(), Qt::Key_Return);
    // The turn is another PC's: the registration waits for it, the window
    // does not, and Esc does not cut the registration short.
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_TRUE(dialog.BusyLabel->isVisible());
    QTest::keyClick(dialog.ComboBox1, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(tree.platform().boxTexts().isEmpty());
    // From here the registration can go on. The loop after this sleeps until events arrive and
    // ends when the dialog closes itself.
    other.release();
    while (dialog.isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A refusal closes the dialog as accepted too, so the outcome has to be read from the box and
    // FUserNumber.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(tree.platform().boxTexts().size(), 1);
    EXPECT_TRUE(tree.platform().boxTexts()[0].contains(c.box))
        << tree.platform().boxTexts()[0].toStdString();
    EXPECT_EQ(dialog.FUserNumber, c.number);
    const QStringList names = tree.readLines(QStringLiteral("Base/spisok.000"));
    // Number 1 gives two lines, the administrator and the learner; a refusal, number 0, leaves the
    // administrator's one.
    EXPECT_EQ(names.size(), c.number + 1);
    // The dash stands for a missing row. Without it, a learner who was not added would look the
    // same as a query that failed, which ServerValue() returns as empty text.
    EXPECT_EQ(ServerValue(database.settings(),
                          QStringLiteral("SELECT COALESCE((SELECT name FROM learner_names WHERE "
                                         "number = 1), '-')")),
              c.number ? QStringLiteral("Иванов") : QStringLiteral("-"));
    if (c.number) {
      EXPECT_EQ(names.value(1), QStringLiteral("Иванов"));
    }
  }
}

// The same number 1 is typed with the server reachable and out of reach, so the difference in
// outcome comes from the lookup alone.
TEST(ClassroomLogIn, ANumberThisPCDoesNotKnowIsLookedUpOnTheServerBeforeTheLogInGoesOn) {
  ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  const classroom::ServerSettings learner = classroom_testing::AsLearnerPC(database);
  // Another PC, with a tree of its own, registered number 1 a moment ago.
  ASSERT_EQ(testing_support::RunOnServer(database.settings(),
                                         QStringLiteral("SELECT zorban_take_learner_number()")),
            QString());
  // Taking a number and naming it directly on the server stands for the other PC's registration,
  // and leaves the trees made below without any trace of it.
  ASSERT_EQ(testing_support::RunOnServer(
                database.settings(), QStringLiteral("SELECT zorban_name_learner(1, 'Иванов', 0)")),
            QString());
  const struct {
    const char* what;
    QString typed;
    bool reachable;
    QString box;  // empty: the number is accepted
  } cases[] = {
      {"registered on another PC", QStringLiteral("1"), true, {}},
      {"registered nowhere", QStringLiteral("2"), true,
       QStringLiteral("Номер 2 не зарегистрирован")},
      {"the server out of reach", QStringLiteral("1"), false,
       QStringLiteral("Нет связи с сервером класса")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case matters: the first case writes number 1 into its list, and the last
    // one, typing 1 again, would then find it locally and never need the server.
    ContentTree tree;
    tree.writeUserFiles({QStringLiteral("Администратор")}, 0, 0);
    UseServer(tree, learner, c.reachable ? 0 : ClosedPort());
    users::RecordFileIO records;
    TPasswordDlg dialog(records);
    dialog.PrepareNumberStep(nullptr);
    testing_support::TypeIntoLogin(c.typed)(dialog);
    // The dialog ends as accepted in all three cases, so the box and the tree's files tell a
    // log-in from a refusal.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QStringList names = tree.readLines(QStringLiteral("Base/spisok.000"));
    if (c.box.isEmpty()) {
      EXPECT_TRUE(tree.platform().boxTexts().isEmpty())
          << tree.platform().boxTexts().join(" | ").toStdString();
      // The lookup also brings the name into this PC's list, on the line of its number.
      EXPECT_EQ(names.value(1), QStringLiteral("Иванов"));
      // A log-in shows in the first value of nomer.000; the registration tests above read the
      // second, the last number issued.
      EXPECT_EQ(tree.readInts(QStringLiteral("Base/nomer.000")).value(0), 1);
    } else {
      ASSERT_EQ(tree.platform().boxTexts().size(), 1);
      EXPECT_TRUE(tree.platform().boxTexts()[0].contains(c.box))
          << tree.platform().boxTexts()[0].toStdString();
      // A refused number must not leave a name behind in the list.
      EXPECT_TRUE(UserNameOf(names, c.typed.toInt()).isEmpty());
    }
  }
}

}  // namespace
