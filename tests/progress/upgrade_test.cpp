// Files of the first store layout (modes and verdicts as text), written here
// by hand as the program of that layout wrote them, opened by this one.
#include "tests/progress/storefixture.h"

#include "classroom/serverconnection.h"
#include "progress/storedialect.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using namespace progress;
using namespace progress_testing;
using tickets::ExamReason;
using tickets::StudyMode;

const char* const kFirstLayout[] = {
    "CREATE TABLE learners (id INTEGER PRIMARY KEY, number INTEGER NOT NULL,"
    " name TEXT NOT NULL, registered_at BIGINT NOT NULL)",
    "CREATE INDEX learners_by_number ON learners (number, id)",
    "CREATE TABLE answers (id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES"
    " learners (id), question TEXT NOT NULL, answer INTEGER NOT NULL, correct INTEGER NOT NULL,"
    " mode TEXT NOT NULL, answered_at BIGINT NOT NULL)",
    "CREATE INDEX answers_by_learner ON answers (learner, answered_at)",
    "CREATE TABLE question_progress (learner INTEGER NOT NULL REFERENCES learners (id),"
    " question TEXT NOT NULL, answered INTEGER NOT NULL, answered_right INTEGER NOT NULL,"
    " right_streak INTEGER NOT NULL, last_right INTEGER NOT NULL, last_at BIGINT NOT NULL,"
    " PRIMARY KEY (learner, question))",
    "CREATE TABLE finished_sets (id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES"
    " learners (id), mode TEXT NOT NULL, ticket INTEGER NOT NULL, started_at BIGINT NOT NULL,"
    " ended_at BIGINT NOT NULL, verdict TEXT NOT NULL, reason TEXT NOT NULL,"
    " mistakes INTEGER NOT NULL, added INTEGER NOT NULL)",
    "CREATE INDEX sets_by_learner ON finished_sets (learner, mode, ended_at)",
    "INSERT INTO learners VALUES (1, 0, 'Администратор', 0), (2, 4, 'Кузнецова Анна', 0)",
    "INSERT INTO answers VALUES (1, 2, 't1n1', 1, 1, 'ticket', 1000),"
    " (2, 2, 't1n2', 3, 0, 'topic', 2000), (3, 2, 't2n1', 2, 1, 'marathon', 3000),"
    " (4, 2, 't2n2', 1, 0, 'exam', 4000), (5, 2, 't1n2', 2, 1, 'mistakes', 5000)",
    "INSERT INTO question_progress VALUES (2, 't1n1', 1, 1, 1, 1, 1000),"
    " (2, 't1n2', 2, 1, 1, 1, 5000), (2, 't2n1', 1, 1, 1, 1, 3000), (2, 't2n2', 1, 0, 0, 0, 4000)",
    "INSERT INTO finished_sets VALUES"
    " (1, 2, 'ticket', 1, 100, 200, '', '', 0, 0),"
    " (2, 2, 'ticket', 2, 300, 400, '', '', 4, 0),"
    " (3, 2, 'exam', 0, 500, 600, 'Экзамен сдан.', '', 1, 5),"
    " (4, 2, 'exam', 0, 700, 800, 'Экзамен не сдан.', 'две ошибки в одном блоке', 2, 0),"
    " (5, 2, 'exam', 0, 900, 1000, 'Экзамен не сдан.', 'три ошибки', 3, 10),"
    " (6, 2, 'exam', 0, 1100, 1200, 'Экзамен не сдан.', 'ошибка в дополнительных вопросах', 1, 5),"
    " (7, 2, 'exam', 0, 1300, 1400, 'Экзамен не сдан.', 'время истекло', 0, 0),"
    " (8, 2, 'exam', 0, 1500, 1600, 'Экзамен сдан.', '', 0, 0)",
    "PRAGMA user_version = 1",
};

// The exams above as this program reads them, oldest first.
struct ExpectedExam {
  bool passed;
  ExamReason reason;
  int mistakes;
};
const ExpectedExam kExams[] = {
    {true, ExamReason::None, 1},           {false, ExamReason::TwoInBlock, 2},
    {false, ExamReason::ThreeMistakes, 3}, {false, ExamReason::AddedMistake, 1},
    {false, ExamReason::TimeUp, 0},        {true, ExamReason::None, 0},
};

int Count(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery query(db);
  return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

void WriteFirstLayout(const QString& path) {
  OtherConnection file(path);
  ASSERT_TRUE(file.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
  for (const char* statement : kFirstLayout)
    ASSERT_TRUE(file.exec(QString::fromUtf8(statement))) << statement;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything the first layout held, as the statistics read it.
void ExpectEveryAnswerAndExam(ProgressStore& store) {
  const QSqlDatabase db = store.database();
  EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM answers")), 5);
  const std::pair<const char*, StudyMode> modes[] = {
      {"t1n1", StudyMode::Ticket},
      {"t2n1", StudyMode::Marathon},
      {"t2n2", StudyMode::Exam},
      {"t1n2", StudyMode::Mistakes},  // the later of its two answers
  };
  for (const auto& [question, mode] : modes)
    EXPECT_EQ(Count(db, QStringLiteral("SELECT mode FROM answers WHERE question = '%1'"
                                       " ORDER BY id DESC")
                            .arg(QLatin1String(question))),
              tickets::Code(mode))
        << question;
  EXPECT_EQ(Count(db, QStringLiteral("SELECT mode FROM answers WHERE id = 2")),
            tickets::Code(StudyMode::Topic));

  const LearnerStatistics statistics = StatisticsOf(store, 2, {});
  ASSERT_EQ(statistics.exams.size(), std::size(kExams));
  for (size_t i = 0; i < std::size(kExams); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(statistics.exams[i].passed, kExams[i].passed);
    EXPECT_EQ(statistics.exams[i].reason, kExams[i].reason);
    EXPECT_EQ(statistics.exams[i].mistakes, kExams[i].mistakes);
  }
  EXPECT_EQ(statistics.tickets[0], TicketState::Good);
  EXPECT_EQ(statistics.tickets[1], TicketState::Bad);
  const auto report = LearnersReport(store, {});
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].examsTaken, 6);
  EXPECT_EQ(report[0].examsPassed, 2);
  EXPECT_EQ(report[0].answered, 5);
}

TEST(StoreUpgrade, AFirstLayoutFileIsUpgradedAfterACopyIsKeptAndThenWritten) {
  StoreFile file;
  WriteFirstLayout(file.path());
  const QByteArray original = Bytes(file.path());

  auto store = file.open();
  ASSERT_TRUE(store->canWrite()) << store->fault().toStdString();
  EXPECT_EQ(store->fileVersion(), kSchemaVersion);
  ExpectEveryAnswerAndExam(*store);
  // The first write after an upgrade used to fail on the old tables.
  EXPECT_TRUE(store->recordAnswer(2, Answer(QStringLiteral("t3n1"), true)));
  EXPECT_TRUE(store->recordSet(2, Exam(false, 30, 1)));
  store.reset();

  const QString backup = file.path() + QStringLiteral(".v1.bak");
  ASSERT_TRUE(QFile::exists(backup));
  {
    const OtherConnection kept(backup);
    EXPECT_EQ(Count(kept.db(), QStringLiteral("PRAGMA user_version")), 1);
    EXPECT_EQ(Count(kept.db(), QStringLiteral("SELECT COUNT(*) FROM finished_sets"
                                              " WHERE verdict = 'Экзамен сдан.'")),
              2);
  }
  EXPECT_NE(Bytes(file.path()), original);

  // Opened again: nothing to upgrade, nothing copied again.
  QFile::remove(backup);
  store = file.open();
  EXPECT_TRUE(store->canWrite());
  EXPECT_FALSE(QFile::exists(backup));
  EXPECT_EQ(StatisticsOf(*store, 2, {}).exams.size(), std::size(kExams) + 1);
}

TEST(StoreUpgrade, AFirstLayoutFileThatMayNotBeWrittenIsReadThroughAnUpgradedCopy) {
  StoreFile file;
  WriteFirstLayout(file.path());
  QFile::setPermissions(file.path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  const QByteArray original = Bytes(file.path());

  auto store = file.open();
  EXPECT_EQ(store->access(), StoreAccess::ReadOnly);
  EXPECT_EQ(store->fault(), QStringLiteral("файл только для чтения"));
  EXPECT_EQ(store->fileVersion(), 1);
  ExpectEveryAnswerAndExam(*store);
  EXPECT_FALSE(store->recordAnswer(2, Answer(QStringLiteral("t3n1"), true)));
  store.reset();
  EXPECT_EQ(Bytes(file.path()), original);
  EXPECT_FALSE(QFile::exists(file.path() + QStringLiteral(".v1.bak")));
}

TEST(StoreUpgrade, AnUpgradeThatFailsLeavesTheFileAsItWas) {
  StoreFile file;
  WriteFirstLayout(file.path());
  // A table in the way of the step's own.
  ASSERT_TRUE(OtherConnection(file.path())
                  .exec(QStringLiteral("CREATE TABLE finished_sets_new (x INTEGER)")));

  auto store = file.open();
  EXPECT_FALSE(store->canWrite());
  EXPECT_FALSE(store->fault().isEmpty());
  store.reset();
  for (const QString& path : {file.path(), file.path() + QStringLiteral(".v1.bak")}) {
    SCOPED_TRACE(path.toStdString());
    const OtherConnection raw(path);
    EXPECT_EQ(Count(raw.db(), QStringLiteral("PRAGMA user_version")), 1);
    EXPECT_EQ(Count(raw.db(), QStringLiteral("SELECT COUNT(*) FROM finished_sets"
                                             " WHERE verdict = 'Экзамен не сдан.'")),
              4);
    EXPECT_EQ(Count(raw.db(), QStringLiteral("SELECT COUNT(*) FROM answers WHERE mode = 'ticket'")),
              1);
  }
}

TEST(StoreUpgrade, EveryExamReasonIsStoredAsItsCode) {
  StoreFile file;
  auto store = file.open();
  const int learner = *store->addRegistration(4, QStringLiteral("Кузнецова Анна"), kMorning);
  const ExamReason reasons[] = {ExamReason::None,          ExamReason::TwoInBlock,
                                ExamReason::ThreeMistakes, ExamReason::AddedMistake,
                                ExamReason::TimeUp,        ExamReason::Interrupted};
  int minute = 0;
  for (ExamReason reason : reasons) {
    TicketSetEvent exam = Exam(reason == ExamReason::None, minute += 20);
    exam.reason = reason;
    ASSERT_TRUE(store->recordSet(learner, exam));
  }
  const auto exams = StatisticsOf(*store, learner, {}).exams;
  ASSERT_EQ(exams.size(), std::size(reasons));
  for (size_t i = 0; i < exams.size(); ++i) {
    EXPECT_EQ(exams[i].reason, reasons[i]);
    EXPECT_EQ(exams[i].passed, i == 0);
    EXPECT_EQ(tickets::ExamReasonText(reasons[i]).isEmpty(), i == 0) << i;
  }
  EXPECT_EQ(tickets::ExamReasonText(ExamReason::Interrupted), QStringLiteral("экзамен прерван"));
}

// Every row `sql` gives, a line each, its values between bars.
QString Rows(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.exec(sql)) return QStringLiteral("! %1: %2\n").arg(sql, query.lastError().text());
  QString rows;
  while (query.next()) {
    QStringList values;
    for (int i = 0; i < query.record().count(); ++i)
      values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
    rows += values.join(QLatin1Char('|')) + QLatin1Char('\n');
  }
  return rows;
}

// The layout of a store (tables, columns, keys, indexes, version, the
// server's functions and id counters) and every row it holds, as text that
// compares equal only when two stores are the same.
QString Dump(const QSqlDatabase& db) {
  const bool server = OnServer(db);
  QString dump;
  QStringList tables;
  if (server) {
    dump += Rows(db, QStringLiteral(
                         "SELECT table_name, column_name, ordinal_position, data_type, is_nullable,"
                         " column_default, is_identity, identity_generation"
                         " FROM information_schema.columns WHERE table_schema = 'public'"
                         " ORDER BY table_name, ordinal_position"));
    dump += Rows(db, QStringLiteral("SELECT conrelid::regclass::text, conname,"
                                    " pg_get_constraintdef(oid) FROM pg_constraint"
                                    " WHERE connamespace = 'public'::regnamespace ORDER BY 1, 2"));
    dump += Rows(db, QStringLiteral("SELECT tablename, indexname, indexdef FROM pg_indexes"
                                    " WHERE schemaname = 'public' ORDER BY 1, 2"));
    dump +=
        Rows(db, QStringLiteral("SELECT pg_get_functiondef(oid) FROM pg_proc"
                                " WHERE pronamespace = 'public'::regnamespace ORDER BY proname"));
    dump += Rows(db, QStringLiteral("SELECT sequencename, last_value FROM pg_sequences"
                                    " WHERE schemaname = 'public' ORDER BY 1"));
    tables = Rows(db, QStringLiteral("SELECT table_name FROM information_schema.tables"
                                     " WHERE table_schema = 'public' ORDER BY 1"))
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  } else {
    dump += Rows(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"
                                    " ORDER BY name"));
    dump += Rows(db, QStringLiteral("PRAGMA user_version"));
    tables = Rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                     " ORDER BY name"))
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  for (const QString& table : tables) {
    const int columns = QSqlQuery(db).exec(QStringLiteral("SELECT * FROM %1").arg(table))
                            ? db.record(table).count()
                            : 0;
    QStringList order;
    for (int i = 1; i <= columns; ++i) order << QString::number(i);
    dump += QStringLiteral("-- %1\n").arg(table) +
            Rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order.join(u", ")));
  }
  return dump;
}

// A first-layout server, as its program made it.
void WriteFirstLayoutServer(const classroom::ServerSettings& server) {
  for (const QString& statement : ServerTables())
    ASSERT_EQ(testing_support::RunOnServer(server, statement), QString());
  for (const char* statement : kFirstLayout) {
    QString sql = QString::fromUtf8(statement);
    if (sql.startsWith(QLatin1String("PRAGMA"))) continue;
    ASSERT_EQ(testing_support::RunOnServer(
                  server, sql.replace(QLatin1String("INTEGER PRIMARY KEY,"),
                                      QLatin1String("INTEGER GENERATED BY DEFAULT AS IDENTITY"
                                                    " PRIMARY KEY,"))),
              QString())
        << statement;
  }
  ASSERT_EQ(testing_support::RunOnServer(
                server, QStringLiteral("INSERT INTO schema_version (version) VALUES (1)")),
            QString());
}

QString ExpectedDump(const QString& name) {
  QFile file(QStringLiteral(ZORBAN_SOURCE_DIR "/tests/progress/") + name);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The stores the program made before its steps were frozen, new and
// upgraded from the first layout, pinned as dumps: the steps that have
// shipped must keep making exactly these. ZORBAN_WRITE_STORE_DUMPS=1
// writes the dumps anew (a new layout version changes them).
class StoreLayout : public BothDrivers {
 protected:
  void ExpectDump(const QString& name) {
    QString dump;
    {
      auto store = file.open();
      ASSERT_TRUE(store->canWrite()) << store->fault().toStdString();
      if (GetParam() == StoreDriver::Sqlite) {
        dump = Dump(store->database());
      } else {
        // Once the writer has reached the server, the schema is there.
        ASSERT_TRUE(store->sendPending()) << store->offlineReason().toStdString();
        const QString name = QStringLiteral("layout-dump");
        {
          QSqlError error;
          ASSERT_TRUE(classroom::OpenServerConnection(file.location().server, name, &error))
              << error.text().toStdString();
          dump = Dump(QSqlDatabase::database(name, false));
          QSqlDatabase::database(name, false).close();
        }
        QSqlDatabase::removeDatabase(name);
      }
    }
    const QString fileName =
        QStringLiteral("%1-%2.dump")
            .arg(name, GetParam() == StoreDriver::Sqlite ? QStringLiteral("sqlite")
                                                         : QStringLiteral("postgres"));
    if (qEnvironmentVariableIntValue("ZORBAN_WRITE_STORE_DUMPS") == 1) {
      QFile out(QStringLiteral(ZORBAN_SOURCE_DIR "/tests/progress/") + fileName);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(dump.toUtf8());
      return;
    }
    EXPECT_EQ(dump.toStdString(), ExpectedDump(fileName).toStdString());
  }
};

TEST_P(StoreLayout, ANewStoreIsTheOneTheShippedStepsMade) { ExpectDump(QStringLiteral("new")); }

TEST_P(StoreLayout, AFirstLayoutStoreUpgradesToTheOneTheShippedStepsMade) {
  if (GetParam() == StoreDriver::Sqlite) {
    WriteFirstLayout(file.path());
  } else {
    WriteFirstLayoutServer(file.location().server);
  }
  ExpectDump(QStringLiteral("upgraded"));
}

INSTANTIATE_FOR_BOTH_DRIVERS(StoreLayout);

// The files of the steps that have shipped, as they shipped: a file here
// that changed would give installed stores and new ones different layouts.
TEST(StoreSteps, TheShippedStepsAreTheFilesThatShipped) {
  const std::pair<const char*, const char*> shipped[] = {
      {"server.sql", "e29fbc2743ea8500fccb71c469c8d0f9578c6e1adcbda3fa41f4da8cb1c3614b"},
      {"server-learners.sql", "1cd1671cbb0c72f19c15a75f6213f32e92435fafbfed35907a2227e8e9690846"},
      {"server-desk.sql", "1c9daa0241de9df583d007c841bfdf2afbda6874e6b6cb4c9ebff7993080ab09"},
      {"v1.sql", "ac9929727ecbb4cbaa67636f9025ae00b8bf12008d350c6bf222d8e42ff3444e"},
      {"v2.sql", "e221b01445f597defde44c0eb66bbd04142f48d1f2f3bd4a2d04806f5617ac99"},
      {"v3.sql", "91c2fefbcef8519171a1535444eaf3ade01381788706941f73a2be3c958122f3"},
      {"v3-fill.sql", "ae0d26bb84da3ac91f9859149e586c74269f6d65884500ed266ee9e7f142dbd7"},
      {"v4.sql", "57b6aa6150ca6e0025994e6128d3cd8612f73e3ae21299aabf3f3b012533eda1"},
      {"v4-fill.sql", "0ea7c8159ef4be247f31cd6c91a21abb119503f0614f55c50ee13bbdf7d37236"},
      {"v5.sql", "113f7cabc9579e70a5f4fd119e8af0a1e62e09910aa66d544adefd3fd8839b9a"},
  };
  for (const auto& [name, digest] : shipped) {
    QFile file(QStringLiteral(":/progress/schema/") + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex(),
              QByteArray(digest))
        << name;
  }
  for (int version = 1; version <= kSchemaVersion; ++version)
    EXPECT_FALSE(UpgradeStatements(version).isEmpty()) << version;
}

}  // namespace
