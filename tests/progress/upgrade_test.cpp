// Files of the first store layout (modes and verdicts as text), written here
// by hand as the program of that layout wrote them, opened by this one.
#include "tests/progress/storefixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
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

}  // namespace
