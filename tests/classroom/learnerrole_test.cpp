// The classroom server's own guard: a server prepared by "classroom init"
// lets the PCs' role add rows through the owner's functions and read, and
// nothing else, while everything a learner does still reaches it; the
// instructor's role opens with its password only.

#include "classroom/serverconnection.h"
#include "classroom/storewrites.h"
#include "instructor/instructordialog.h"
#include "learning/learningstore.h"
#include "tests/progress/storefixture.h"
#include "tests/support/contentfixture.h"
#include "tests/support/freshcopy.h"
#include "tests/support/turnevents.h"
#include "tools/zorban-content/classroomsetup.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using namespace progress;
using namespace progress_testing;
using testing_support::ScratchDatabase;

// The role is the cluster's, and the test programs share one server at the
// same moment: every test that sets its password sets this one.
const QString kInstructorPassword = QStringLiteral("пароль учителя");

// A scratch database prepared as a school's: schema and roles by its owner.
struct PreparedServer {
  ScratchDatabase database;
  // Stays false both when there is no test server and when init failed. The tests tell the two
  // apart by asking database.valid() first, which skips, and only then asserting ready, which
  // fails.
  bool ready = false;
  PreparedServer() {
    if (!database.valid()) return;
    const content_tool::ClassroomReport init =
        content_tool::InitClassroom(database.settings(), kInstructorPassword);
    // A fatal ASSERT cannot be used in a constructor, so the failure is recorded here and passed
    // on through ready for the test to stop on.
    EXPECT_TRUE(init.ok) << init.lines.join('\n').toStdString();
    ready = init.ok;
  }
  // Only the user changes: host, port and database stay those of the scratch database, so each
  // role meets the schema its owner prepared.
  classroom::ServerSettings as(const char* role) const {
    classroom::ServerSettings settings = database.settings();
    settings.user = QLatin1String(role);
    return settings;
  }
  // Runs a one-number query as the database's owner, so the roles' own rights cannot colour what
  // it sees. A connection or query that fails gives -1, which no count can equal; a check for zero
  // rows therefore cannot pass on an error.
  qint64 count(const QString& sql) const {
    const QString name = QStringLiteral("owner-count");
    qint64 found = -1;
    {
      // The inner block destroys the query and its database handle before removeDatabase, which Qt
      // requires to be called with nothing still using the connection. The fixed name can then be
      // used again by the next call.
      classroom::OpenServerConnection(database.settings(), name);
      QSqlQuery query(QSqlDatabase::database(name, false));
      if (query.exec(sql) && query.next()) found = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(name);
    return found;
  }
};

// Both local files live in dir, so two stores opened one after the other on the same dir share an
// outbox. The last test depends on this to carry an unsent answer from one store to the next.
StoreLocation LocationOn(const classroom::ServerSettings& server, const QTemporaryDir& dir) {
  StoreLocation location;
  location.path = dir.filePath(QStringLiteral("progress.sqlite"));
  location.server = server;
  location.outboxPath = dir.filePath(QStringLiteral("outbox.sqlite"));
  location.retryIntervalMs = 0;
  return location;
}

TEST(ClassroomLearnerRole, EverythingALearnerDoesReachesTheServerThroughTheRole) {
  PreparedServer server;
  if (!server.database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  ASSERT_TRUE(server.ready);
  QTemporaryDir dir;
  {
    // The store lives in its own block so that it is closed before the owner's counts below look
    // at the tables.
    ProgressStore store(LocationOn(server.as(content_tool::kLearnerRole), dir));
    store.open();
    ASSERT_TRUE(store.canWrite() && !store.offline()) << store.offlineReason().toStdString();
    const std::optional<int> learner = store.addRegistration(3, QStringLiteral("Иванов"), kMorning);
    ASSERT_TRUE(learner) << store.fault().toStdString();
    EXPECT_TRUE(store.recordAnswer(*learner, Answer(QStringLiteral("q1"), false)));
    // The second answer to the same question gives q1 two answers, one of them right, and still a
    // single question to remember.
    EXPECT_TRUE(store.recordAnswer(*learner, Answer(QStringLiteral("q1"), true, 1)));
    EXPECT_TRUE(
        store.recordSet(*learner, {tickets::StudyMode::Exam, 0, kMorning, kMorning.addSecs(600),
                                   true, tickets::ExamReason::None, 1, 5}));
    EXPECT_TRUE(store.recordStar(*learner, QStringLiteral("q2"), true, kMorning));
    EXPECT_TRUE(store.recordStar(*learner, QStringLiteral("q3"), true, kMorning));
    // Taking the star off q3 again leaves q2 as the only starred question, so the check below
    // covers removal as well as adding.
    EXPECT_TRUE(store.recordStar(*learner, QStringLiteral("q3"), false, kMorning));
    EXPECT_TRUE(store.recordMarathon(
        *learner, {{QStringLiteral("q1"), QStringLiteral("q2"), QStringLiteral("q3")}, 0, 0}));
    // Moves the run just recorded to position 2 with 1 mistake without giving its question order
    // again. Reading back 2 and 1 rather than 0 and 0 shows that this second write arrived.
    EXPECT_TRUE(store.recordMarathonPlace(*learner, 2, 1));
    ASSERT_TRUE(store.flush());
    // A successful flush alone does not prove delivery: it also succeeds while offline, with the
    // row still pending. Zero pending is what shows that the server took everything.
    EXPECT_EQ(store.pendingCount(), 0) << store.offlineReason().toStdString();

    // What the learner's own windows read, through the same role.
    EXPECT_EQ(store.latestRegistration(3)->name, QStringLiteral("Иванов"));
    std::optional<learning::MarathonState> run;
    QStringList starred;
    // Reads are served from a copy of the server's tables, so the test waits for one that includes
    // the writes just sent; an older copy could lack the run or the stars.
    ASSERT_TRUE(testing_support::AwaitFreshCopy(store, *learner));
    ASSERT_TRUE(store.readTables([&](const QSqlDatabase& db) {
      run = learning::MarathonOf(db, *learner);
      starred = learning::StarredOf(db, *learner);
    }));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->position, 2);
    EXPECT_EQ(run->mistakes, 1);
    EXPECT_EQ(starred, QStringList{QStringLiteral("q2")});
  }
  EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM learners WHERE number = 3")), 1);
  EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM answers")), 2);
  // Packs two counters into one number: q1 was answered twice and once rightly, so 2 * 10 + 1 =
  // 21. A lost answer or a wrong one counted as right would give another value.
  EXPECT_EQ(server.count(QStringLiteral("SELECT answered * 10 + answered_right FROM "
                                        "question_progress WHERE question = 'q1'")),
            21);
  // Two answers were logged but both were to q1, so they share one memory row: the log grows with
  // each answer, the memory with each question.
  EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM question_memory")), 1);
  EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM finished_sets WHERE mode = 4")), 1);
  EXPECT_GT(server.count(QStringLiteral("SELECT COUNT(*) FROM answer_receipts")), 0);
}

TEST(ClassroomLearnerRole, APCsConnectionCanChangeOrDropNothing) {
  PreparedServer server;
  if (!server.database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  ASSERT_TRUE(server.ready);
  {
    // Real rows are written first, through the permitted path, so that the counts at the end can
    // show whether a later statement touched them.
    QTemporaryDir dir;
    ProgressStore store(LocationOn(server.as(content_tool::kLearnerRole), dir));
    store.open();
    const std::optional<int> learner = store.addRegistration(1, QStringLiteral("Петров"), kMorning);
    ASSERT_TRUE(learner);
    ASSERT_TRUE(store.recordAnswer(*learner, Answer(QStringLiteral("q1"), true)));
    ASSERT_TRUE(store.recordMarathon(*learner, {{QStringLiteral("q1")}, 0, 0}));
    ASSERT_TRUE(store.flush());
  }
  const QString name = QStringLiteral("learner-attempts");
  ASSERT_TRUE(classroom::OpenServerConnection(server.as(content_tool::kLearnerRole), name));
  // This handle outlives the loop below, so it has to be let go by hand before the connection is
  // removed.
  QSqlDatabase db = QSqlDatabase::database(name, false);

  // Each table is paired with one of its own columns so that the UPDATE is valid SQL, for example
  // "UPDATE learners SET name = name". It would change nothing even if it were allowed, and only
  // the missing right can stop it.
  const struct {
    const char* table;
    const char* column;
  } tables[] = {
      {"learners", "name"},
      {"answers", "correct"},
      {"question_progress", "answered"},
      {"finished_sets", "passed"},
      {"question_memory", "due_day"},
      {"starred_questions", "starred_at"},
      {"marathon_runs", "position"},
      {"schema_version", "version"},
      {"answer_receipts", "receipt"},
      {"learner_groups", "group_name"},
      {"homework", "due_day"},
  };
  QStringList statements;
  // PostgreSQL checks table rights before it looks at rows, so tables this test leaves empty, such
  // as homework, must refuse these statements too. A new table of the schema needs a line in the
  // list above to be covered.
  for (const auto& t : tables) {
    const QString table = QLatin1String(t.table);
    statements << QStringLiteral("UPDATE %1 SET %2 = %2").arg(table, QLatin1String(t.column))
               << QStringLiteral("DELETE FROM %1").arg(table)
               << QStringLiteral("TRUNCATE %1").arg(table)
               << QStringLiteral("DROP TABLE %1").arg(table)
               << QStringLiteral("ALTER TABLE %1 ADD COLUMN extra INTEGER").arg(table)
               << QStringLiteral("INSERT INTO %1 SELECT * FROM %1").arg(table);
  }
  // PostgreSQL tells functions apart by their argument types, so the statements that drop, alter
  // or replace one need the full signature and not just the name.
  const QString answerFunction = classroom::StoreWriteSignature(classroom::StoreWrite::Answer);
  // The receipts are the one table here that the role may not even read. The function statements
  // would let a PC change what runs with the owner's rights, setval would rewind the answers' ids,
  // and the two role statements would widen the PC's own rights.
  statements << QStringLiteral("SELECT * FROM answer_receipts")
             << QStringLiteral("CREATE TABLE extra (x INTEGER)")
             << QStringLiteral("CREATE TEMPORARY TABLE extra (x INTEGER)")
             << QStringLiteral("CREATE SCHEMA extra")
             << QStringLiteral("DROP FUNCTION %1").arg(answerFunction)
             << QStringLiteral("ALTER FUNCTION %1 SECURITY INVOKER").arg(answerFunction)
             << QStringLiteral(
                    "CREATE OR REPLACE FUNCTION %1 RETURNS VOID LANGUAGE sql"
                    " AS $$ DELETE FROM answers $$")
                    .arg(answerFunction)
             << QStringLiteral("SELECT setval(pg_get_serial_sequence('answers', 'id'), 1)")
             << QStringLiteral("ALTER ROLE zorban_learner CREATEDB")
             << QStringLiteral("GRANT zorban_instructor TO zorban_learner")
             // The instructor's desk: a learner sets no group or homework.
             << QStringLiteral("SELECT zorban_set_learner_group(1, 'Группа 1')")
             << QStringLiteral("SELECT zorban_add_homework(NULL, 3, '', 1, 0, 0)")
             << QStringLiteral("SELECT zorban_remove_homework(1)");
  // Each statement runs outside a transaction. Inside one, the first refusal would abort it and
  // the following statements would fail for that reason, whatever their rights.
  for (const QString& statement : statements) {
    SCOPED_TRACE(statement.toStdString());
    QSqlQuery query(db);
    EXPECT_FALSE(query.exec(statement));
    // 42501 is PostgreSQL's code for insufficient privilege. Checking it, and not just the
    // failure, keeps a misspelt table or a syntax error from passing as a refusal.
    EXPECT_EQ(query.lastError().nativeErrorCode(), QStringLiteral("42501"))
        << query.lastError().text().toStdString();
  }
  // The order matters: close, then drop the handle by assigning an empty one, then remove the
  // connection, which must have no handle left on it.
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(name);
  // The owner still finds the one learner, one answer and one run written at the start, so the
  // refused statements left no partial effect.
  EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM learners WHERE number = 1")), 1);
  EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM answers")), 1);
  EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM marathon_runs")), 1);
}

// The role's password is the instructor's: the server checks it, and a
// second "classroom init" that keeps it leaves it as it was. It reads, and
// writes the desk's tables only through the desk's functions.
TEST(ClassroomLearnerRole, TheInstructorsRoleOpensWithItsPasswordOnlyAndWritesOnlyTheDesk) {
  PreparedServer server;
  if (!server.database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  ASSERT_TRUE(server.ready);
  // Runs before the first login attempt, so the successful login below also shows that an init
  // given no password kept the earlier one.
  const content_tool::ClassroomReport again =
      content_tool::InitClassroom(server.database.settings(), std::nullopt);
  ASSERT_TRUE(again.ok) << again.lines.join('\n').toStdString();
  const classroom::ServerSettings instructor = server.as(content_tool::kInstructorRole);
  // Opens a fresh connection for each attempt and reports three kinds of result: "refused" when
  // the login itself fails, "ok" when the statement runs, and otherwise the server's error code. A
  // wrong password and a missing right can thus not be confused.
  const auto opens = [&](const QString& password, const QString& sql) {
    const QString name = QStringLiteral("instructor-attempt");
    QString state = QStringLiteral("refused");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
      db.setHostName(instructor.host);
      db.setPort(instructor.port);
      db.setDatabaseName(instructor.database);
      db.setUserName(instructor.user);
      db.setPassword(password);
      if (db.open()) {
        QSqlQuery query(db);
        state = query.exec(sql) ? QStringLiteral("ok") : query.lastError().nativeErrorCode();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return state;
  };
  EXPECT_EQ(opens(kInstructorPassword, QStringLiteral("SELECT COUNT(*) FROM learners")), "ok");
  // SELECT 1 needs no right on a table, so the result here and on the next line depends on the
  // login alone.
  EXPECT_EQ(opens(QStringLiteral("42"), QStringLiteral("SELECT 1")), "refused");
  EXPECT_EQ(opens(QString(), QStringLiteral("SELECT 1")), "refused");
  EXPECT_EQ(opens(kInstructorPassword, QStringLiteral("DELETE FROM answers")), "42501");
  // The function that adds learners belongs to the PCs' role; the instructor's role is refused it
  // just as the learners' role is refused the desk's functions.
  EXPECT_EQ(opens(kInstructorPassword, QStringLiteral("SELECT zorban_add_learner(5, 'x', 0)")),
            "42501");
  // The same table refuses a direct DELETE but gives up its row through zorban_remove_homework
  // below, so the right lies with the function and not with the table.
  EXPECT_EQ(opens(kInstructorPassword, QStringLiteral("DELETE FROM homework")), "42501");
  EXPECT_EQ(opens(kInstructorPassword, QStringLiteral("SELECT zorban_add_homework(NULL, 3, '', 1,"
                                                      " 0, 0)")),
            "ok");
  EXPECT_EQ(opens(kInstructorPassword, QStringLiteral("SELECT zorban_remove_homework(1)")), "ok");
  // "ok" only says that the call ran. The count shows that the homework added first really had id
  // 1 and was removed; had the call matched no row, one would remain.
  EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM homework")), 0);
}

// Waits for the server's answer to the dialog: an event, never a time.
void AwaitAnswer(instructor::InstructorDialog& dialog) {
  testing_support::TurnEventsUntil([&] { return dialog.OKBtn->isEnabled(); });
}

TEST(ClassroomLearnerRole, TheReportsDialogLetsTheInstructorInOnTheServersWordOnly) {
  PreparedServer server;
  if (!server.database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  ASSERT_TRUE(server.ready);
  // The settings file names the server with the learners' role, as on a PC, so the instructor is
  // admitted from a machine whose own login is not the instructor's.
  testing_support::ContentTree tree;
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  testing_support::ClassroomSection(server.as(classroom::kLearnerRole)));
  instructor::InstructorCheck check(tree.path(QStringLiteral("Base/settings.ini")), QString());
  instructor::InstructorDialog dialog(check);
  EXPECT_FALSE(dialog.settingPassword()) << "the password is the server's, set by classroom init";
  EXPECT_EQ(dialog.Repeat, nullptr);

  dialog.Password->setText(QStringLiteral("неверный"));
  dialog.OKBtnClick();
  // The click returns before the server has answered, so this must be checked before events are
  // turned.
  EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "one question to the server at a time";
  AwaitAnswer(dialog);
  EXPECT_FALSE(check.admitted());
  // Fatal because the next line indexes the list. The same count after the right password shows
  // that admission brings no further message.
  ASSERT_EQ(tree.platform().boxTexts().size(), 1);
  EXPECT_EQ(tree.platform().boxTexts()[0], QStringLiteral("Неверный пароль преподавателя."));

  dialog.Password->setText(kInstructorPassword);
  dialog.OKBtnClick();
  AwaitAnswer(dialog);
  EXPECT_TRUE(check.admitted());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(tree.platform().boxTexts().size(), 1);
  // Nothing of it is kept in the tree.
  EXPECT_FALSE(tree.readBytes(QStringLiteral("Base/settings.ini")).contains("PasswordHash"));
}

TEST(ClassroomLearnerRole, AnInstructorsPasswordTheServerCannotCheckIsNeitherTakenNorCounted) {
  testing_support::ContentTree tree;
  // These settings go straight to the dialog, so the test needs no test server and has no skip.
  classroom::ServerSettings away;
  away.host = QStringLiteral("127.0.0.1");
  away.port = 1;  // nothing listens there
  away.database = QStringLiteral("zorban");
  instructor::InstructorCheck check(tree.path(QStringLiteral("Base/settings.ini")), QString());
  instructor::InstructorDialog dialog(check, away);
  // The password is tried three times to show that failures to connect do not add up: each attempt
  // brings its own message, yet there is still no time to wait afterwards.
  for (int i = 0; i < 3; ++i) {
    dialog.Password->setText(kInstructorPassword);
    dialog.OKBtnClick();
    AwaitAnswer(dialog);
  }
  EXPECT_FALSE(check.admitted());
  EXPECT_EQ(check.secondsToWait(tree.platform().localTime()), 0);
  ASSERT_EQ(tree.platform().boxTexts().size(), 3);
  EXPECT_TRUE(tree.platform().boxTexts()[0].startsWith(
      QStringLiteral("Пароль преподавателя не проверен: сервер класса")))
      << tree.platform().boxTexts()[0].toStdString();
}

// A server whose schema nobody with the right prepared: the PC says why in
// Russian and keeps the answers until it is there.
TEST(ClassroomLearnerRole, APCWhoseRoleMayNotCreateTheSchemaKeepsTheAnswersAndSaysWhy) {
  PreparedServer prepared;  // the roles exist in the cluster from here on
  if (!prepared.database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  // A second database that was never prepared: the learners' role can log in to it because roles
  // belong to the whole cluster, but it finds no schema and may not create one.
  ScratchDatabase empty;
  ASSERT_TRUE(empty.valid());
  classroom::ServerSettings learner = empty.settings();
  learner.user = QLatin1String(content_tool::kLearnerRole);
  QTemporaryDir dir;
  {
    ProgressStore store(LocationOn(learner, dir));
    store.open();
    EXPECT_TRUE(store.offline());
    EXPECT_TRUE(store.offlineReason().contains(QStringLiteral("classroom init")))
        << store.offlineReason().toStdString();
    // The answer is accepted for learner 7 although no such learner exists on the server yet; the
    // reference matters only once the answer is sent.
    EXPECT_TRUE(store.recordAnswer(7, Answer(QStringLiteral("q1"), true)));
    ASSERT_TRUE(store.flush());
    // The flush succeeded with the server unusable, so the answer is held in the outbox, where it
    // outlives this store.
    EXPECT_EQ(store.pendingCount(), 1);
  }
  // The owner prepares the schema only now. The seven learners inserted next into the fresh table
  // take ids 1 to 7, so the waiting answer for learner 7 finds its row; fewer rows would leave it
  // without one.
  const content_tool::ClassroomReport init = content_tool::InitClassroom(empty.settings());
  ASSERT_TRUE(init.ok) << init.lines.join('\n').toStdString();
  // The registration the answer hangs on, as another PC made it.
  ASSERT_EQ(testing_support::RunOnServer(
                empty.settings(),
                QStringLiteral("INSERT INTO learners (number, name, registered_at)"
                               " SELECT n, 'Ученик', 0 FROM generate_series(1, 7) AS n")),
            QString());
  // Opened on the same dir, so it takes over the outbox of the store above, and the answer sent
  // below is the one recorded before the schema existed.
  ProgressStore store(LocationOn(learner, dir));
  store.open();
  EXPECT_TRUE(store.sendPending()) << store.offlineReason().toStdString();
  EXPECT_EQ(store.pendingCount(), 0);
  QSqlQuery answers(store.database());
  ASSERT_TRUE(answers.exec(QStringLiteral("SELECT learner FROM answers")) && answers.next());
  EXPECT_EQ(answers.value(0).toInt(), 7);
}

}  // namespace
