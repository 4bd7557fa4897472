#include "tests/progress/storefixture.h"
#include "tests/support/contentfixture.h"
#include "tests/support/freshcopy.h"

#include "platform/filemodes.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace progress;
using namespace progress_testing;

QVariant ScalarOf(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery query(db);
  if (!query.exec(sql) || !query.next()) return {};
  return query.value(0);
}

using StoreOnBothDrivers = BothDrivers;
INSTANTIATE_FOR_BOTH_DRIVERS(StoreOnBothDrivers);

TEST(ProgressStore, AFreshFileGetsTheSchemaAndDurableSettings) {
  StoreFile file;
  auto store = file.open();
  ASSERT_TRUE(store->canWrite()) << store->fault().toStdString();
  EXPECT_EQ(ScalarOf(store->database(), "PRAGMA user_version").toInt(), kSchemaVersion);
  EXPECT_EQ(ScalarOf(store->database(), "PRAGMA journal_mode").toString(), "wal");
  EXPECT_EQ(ScalarOf(store->database(), "PRAGMA synchronous").toInt(), 2);  // FULL
}

// In a folder several accounts share, the next account must write the store,
// its log and its shared memory; in a learner's own folder they stay as the
// umask makes them.
TEST(ProgressStore, AFileMadeInAGroupWritableFolderIsGroupWritableWithItsLog) {
  ZORBAN_POSIX_ONLY("file modes");
  struct Case {
    unsigned folder;
    unsigned files;
  };
  const testing_support::Umask mask(022);
  for (const Case c : {Case{0755, 0644}, Case{02775, 0664}}) {
    StoreFile file;
    ASSERT_EQ(platform::SetModeOf(QFileInfo(file.path()).absolutePath(), c.folder), QString());
    auto store = file.open();
    ASSERT_TRUE(store->canWrite()) << store->fault().toStdString();
    const auto registration = store->registrationForLogIn(1, QStringLiteral("Ученик"), kMorning);
    ASSERT_TRUE(registration);
    ASSERT_TRUE(store->recordAnswer(registration->id, Answer(QStringLiteral("q1"), true)));
    ASSERT_TRUE(store->flush());
    for (const char* suffix : {"", "-wal", "-shm"})
      EXPECT_EQ(platform::StatusOf(file.path() + suffix).mode, c.files)
          << "progress.sqlite" << suffix << " in a folder " << std::oct << c.folder;
  }
}

TEST_P(StoreOnBothDrivers, AnswersAndSetsSurviveARestart) {
  {
    auto store = file.open();
    const int learner = *store->addRegistration(3, QStringLiteral("Сидоров Пётр"), kMorning);
    ASSERT_TRUE(store->recordAnswer(learner, Answer(QStringLiteral("q1"), false)));
    ASSERT_TRUE(store->recordAnswer(learner, Answer(QStringLiteral("q1"), true, 1)));
    ASSERT_TRUE(store->recordAnswer(
        learner, Answer(QStringLiteral("q2"), true, 2, tickets::StudyMode::Exam)));
    ASSERT_TRUE(store->recordSet(learner, Exam(false, 3, 3)));
  }
  auto store = file.open();
  const auto registration = store->latestRegistration(3);
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->name, QStringLiteral("Сидоров Пётр"));
  ASSERT_TRUE(testing_support::AwaitFreshCopy(*store, registration->id));
  QSqlQuery answers(store->database());
  ASSERT_TRUE(
      answers.exec("SELECT question, answer, correct, mode, answered_at FROM answers ORDER BY id"));
  ASSERT_TRUE(answers.next());
  EXPECT_EQ(answers.value(0).toString(), "q1");
  EXPECT_EQ(answers.value(1).toInt(), 2);
  EXPECT_EQ(answers.value(2).toInt(), 0);
  EXPECT_EQ(answers.value(3).toInt(), tickets::Code(tickets::StudyMode::Ticket));
  EXPECT_EQ(answers.value(4).toLongLong(), kMorning.toMSecsSinceEpoch());
  const auto exams = StatisticsOf(*store, registration->id, {}).exams;
  ASSERT_EQ(exams.size(), 1u);
  EXPECT_EQ(exams[0].reason, tickets::ExamReason::ThreeMistakes);
  EXPECT_EQ(exams[0].mistakes, 3);
  EXPECT_EQ(exams[0].added, 10);
  EXPECT_EQ(exams[0].secondsUsed(), 15 * 60);
  EXPECT_FALSE(exams[0].passed);
}

TEST_P(StoreOnBothDrivers, ANumberHandedOutAgainStartsAFreshRecordAndKeepsTheOldOne) {
  auto store = file.open();
  const int old = *store->addRegistration(5, QStringLiteral("Иванов"), kMorning);
  store->recordAnswer(old, Answer(QStringLiteral("q1"), false));
  const int fresh = *store->addRegistration(5, QStringLiteral("Петров"), kMorning.addDays(30));

  EXPECT_EQ(store->latestRegistration(5)->id, fresh);
  const QuestionCatalog bank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}}};
  EXPECT_TRUE(MistakeQuestions(*store, fresh, bank).isEmpty());
  EXPECT_EQ(MistakeQuestions(*store, old, bank), QStringList{"q1"});
  const auto report = LearnersReport(*store, bank);
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].name, QStringLiteral("Иванов"));
  EXPECT_EQ(report[0].questionsSeen, 1);
  EXPECT_EQ(report[1].name, QStringLiteral("Петров"));
  EXPECT_EQ(report[1].questionsSeen, 0);
}

TEST_P(StoreOnBothDrivers, ALogInContinuesTheRegistrationOfTheSameNameOnly) {
  auto store = file.open();
  const int first = *store->addRegistration(7, QStringLiteral("Орлова"), kMorning);
  EXPECT_EQ(store->registrationForLogIn(7, QStringLiteral("Орлова"), kMorning)->id, first);
  // The names list changed behind the registration dialog's back.
  const auto changed = store->registrationForLogIn(7, QStringLiteral("Соколов"), kMorning);
  ASSERT_TRUE(changed);
  EXPECT_NE(changed->id, first);
  EXPECT_EQ(store->registrationForLogIn(7, QStringLiteral("Соколов"), kMorning)->id, changed->id);
  // A number never registered in the store (an installation older than it).
  EXPECT_TRUE(store->registrationForLogIn(0, QStringLiteral("Администратор"), kMorning));
  EXPECT_EQ(store->registrations().size(), 3u);
}

// Each fault: what the store may still do, its reason, and the file left as
// it was.
struct FaultCase {
  const char* name;
  std::function<void(const QString& path)> arrange;
  StoreAccess access;
  QString reason;
};

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
}

void MakeStore(const QString& path, int version) {
  {
    ProgressStore store(path);
    store.open();
    store.addRegistration(1, QStringLiteral("Первый"), kMorning);
    QSqlQuery(store.database()).exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    QSqlQuery(store.database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  }
}

TEST(ProgressStore, AFaultyFileIsNamedWithItsReasonAndLeftAsItWas) {
  const FaultCase cases[] = {
      {"damaged", [](const QString& path) { WriteFile(path, QByteArray(8192, 'x')); },
       StoreAccess::None, "файл поврежден"},
      {"newer", [](const QString& path) { MakeStore(path, kSchemaVersion + 1); },
       StoreAccess::ReadOnly,
       QStringLiteral("более новой версией программы (версия %1").arg(kSchemaVersion + 1)},
      {"another program's database",
       [](const QString& path) {
         {
           QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign");
           other.setDatabaseName(path);
           ASSERT_TRUE(other.open());
           ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE notes (text)")));
           other.close();
         }
         QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
       },
       StoreAccess::None, "база данных другой программы"},
      {"read-only",
       [](const QString& path) {
         MakeStore(path, kSchemaVersion);
         QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
       },
       StoreAccess::ReadOnly, "только для чтения"},
  };
  for (const FaultCase& fault : cases) {
    SCOPED_TRACE(fault.name);
    StoreFile file;
    fault.arrange(file.path());
    QFile before(file.path());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    {
      auto store = file.open();
      EXPECT_EQ(store->access(), fault.access);
      EXPECT_TRUE(store->fault().contains(fault.reason)) << store->fault().toStdString();
      EXPECT_FALSE(store->addRegistration(2, QStringLiteral("Второй"), kMorning));
      EXPECT_FALSE(store->recordAnswer(1, Answer(QStringLiteral("q1"), true)));
      if (fault.access == StoreAccess::ReadOnly) {
        EXPECT_EQ(store->latestRegistration(1)->name, QStringLiteral("Первый"));
      }
    }
    QFile after(file.path());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
  }
}

TEST(ProgressStore, AFileAnotherProgramHoldsCountsAsLocked) {
  StoreFile file;
  MakeStore(file.path(), kSchemaVersion);
  OtherConnection other(file.path());
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
  auto store = file.open();
  EXPECT_EQ(store->access(), StoreAccess::ReadOnly);
  EXPECT_EQ(store->fault(), QStringLiteral("файл занят другой программой"));
  EXPECT_EQ(store->latestRegistration(1)->name, QStringLiteral("Первый"));
  other.exec("ROLLBACK");
}

TEST(ProgressStore, DamageFoundWhileWritingStopsTheWritingAndKeepsTheFile) {
  StoreFile file;
  {
    auto store = file.open();
    const int learner = *store->addRegistration(1, QStringLiteral("Первый"), kMorning);
    std::vector<TicketAnswerEvent> many;
    for (int i = 0; i < 2000; ++i) many.push_back(Answer(QStringLiteral("q%1").arg(i), i % 2));
    ASSERT_TRUE(store->recordAnswers(learner, many));
    ASSERT_TRUE(store->flush());
    QSqlQuery(store->database()).exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  // Everything after the first pages is overwritten; the header survives.
  QFile damaged(file.path());
  ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
  const qint64 size = damaged.size();
  damaged.seek(4096 * 3);
  damaged.write(QByteArray(static_cast<int>(size - 4096 * 3), '\x5a'));
  damaged.close();

  auto store = file.open();
  // The damage shows on opening or at the first write, which the writer
  // thread reports.
  if (store->canWrite()) {
    store->recordAnswer(1, Answer(QStringLiteral("q1"), true));
    EXPECT_FALSE(store->flush());
  }
  EXPECT_FALSE(store->canWrite());
  EXPECT_EQ(store->fault(), QStringLiteral("файл поврежден"));
  EXPECT_TRUE(QFile::exists(file.path()));
}

}  // namespace
