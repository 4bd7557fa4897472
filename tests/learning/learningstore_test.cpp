// The learning aids' tables in a real progress store file: the upgrade of
// an older file, the review plan after answers, stars, marathon runs and the
// hardest questions, each kept per registration.

#include "learning/learningstore.h"

#include "learning/firstanswers.h"
#include "learning/hardestquestions.h"
#include "tests/support/freshcopy.h"
#include "tests/tickets/ticketfixture.h"

#include "tests/progress/storefixture.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace progress_testing;
using learning::fsrs::Grade;

// A file as the first version of the program wrote it: its tables only,
// with two answers of one learner on two days.
void WriteFirstVersionFile(const QString& path) {
  const QString connection = QStringLiteral("first-version");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    for (const char* sql : {
             "CREATE TABLE learners (id INTEGER PRIMARY KEY, number INTEGER NOT NULL,"
             " name TEXT NOT NULL, registered_at BIGINT NOT NULL)",
             "CREATE TABLE answers (id INTEGER PRIMARY KEY, learner INTEGER NOT NULL,"
             " question TEXT NOT NULL, answer INTEGER NOT NULL, correct INTEGER NOT NULL,"
             " mode TEXT NOT NULL, answered_at BIGINT NOT NULL)",
             "CREATE TABLE question_progress (learner INTEGER NOT NULL, question TEXT NOT NULL,"
             " answered INTEGER NOT NULL, answered_right INTEGER NOT NULL,"
             " right_streak INTEGER NOT NULL, last_right INTEGER NOT NULL,"
             " last_at BIGINT NOT NULL, PRIMARY KEY (learner, question))",
             "CREATE TABLE finished_sets (id INTEGER PRIMARY KEY, learner INTEGER NOT NULL,"
             " mode TEXT NOT NULL, ticket INTEGER NOT NULL, started_at BIGINT NOT NULL,"
             " ended_at BIGINT NOT NULL, verdict TEXT NOT NULL, reason TEXT NOT NULL,"
             " mistakes INTEGER NOT NULL, added INTEGER NOT NULL)",
             "INSERT INTO learners VALUES (1, 5, 'Первый', 0)",
             "PRAGMA user_version = 1",
         })
      ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    const qint64 day1 = kMorning.toMSecsSinceEpoch();
    const qint64 day2 = kMorning.addDays(1).toMSecsSinceEpoch();
    for (const auto& [at, correct] : {std::pair{day1, 1}, std::pair{day2, 0}})
      ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO answers (learner, question, answer, correct,"
                                        " mode, answered_at) VALUES (1, 'q1', 1, %1, 'ticket', %2)")
                             .arg(correct)
                             .arg(at)));
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

TEST(LearningStore, UpgradeKeepsEveryAnswerAndRemembersThem) {
  StoreFile file;
  WriteFirstVersionFile(file.path());
  auto store = file.open();
  ASSERT_TRUE(store->canWrite()) << store->fault().toStdString();
  EXPECT_EQ(store->fileVersion(), progress::kSchemaVersion);
  QSqlQuery count(store->database());
  ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM answers") && count.next());
  EXPECT_EQ(count.value(0).toInt(), 2);
  count.finish();  // an open statement would hold its snapshot

  // Right on the first day, wrong on the next: the replay gives the state
  // the formulas give.
  const auto memories = learning::MemoriesOf(store->database(), 1);
  ASSERT_EQ(memories.size(), 1u);
  const auto expected =
      learning::fsrs::Review(learning::fsrs::FirstReview(Grade::Good), 1, Grade::Again);
  EXPECT_DOUBLE_EQ(memories[0].state.stability, expected.stability);
  EXPECT_DOUBLE_EQ(memories[0].state.difficulty, expected.difficulty);
  EXPECT_EQ(memories[0].lastReview, kMorning.date().addDays(1));
  // And new answers go on from there.
  EXPECT_TRUE(store->recordAnswer(1, Answer("q2", true)));
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(learning::MemoriesOf(store->database(), 1).size(), 2u);
}

// A file of the layout before the fitted weights, its memory rows written by
// the model before this one: the upgrade replays them with this model.
TEST(LearningStore, UpgradeReplaysTheMemoryOfTheModelBefore) {
  StoreFile file;
  {
    auto store = file.open();
    const int learner = *store->addRegistration(1, "Первый", kMorning);
    store->recordAnswer(learner, Answer("q1", true));
    store->recordAnswer(learner, Answer("q1", false, 60 * 24 * 3));
    ASSERT_TRUE(store->flush());
    QSqlQuery q(store->database());
    ASSERT_TRUE(q.exec("DROP TABLE memory_weights"));
    ASSERT_TRUE(q.exec("UPDATE question_memory SET stability = 3.173, difficulty = 5.28"));
    ASSERT_TRUE(q.exec("PRAGMA user_version = 3"));
  }
  auto store = file.open();
  ASSERT_TRUE(store->canWrite()) << store->fault().toStdString();
  const auto memories = learning::MemoriesOf(store->database(), 1);
  ASSERT_EQ(memories.size(), 1u);
  const auto expected =
      learning::fsrs::Review(learning::fsrs::FirstReview(Grade::Good), 3, Grade::Again);
  EXPECT_DOUBLE_EQ(memories[0].state.stability, expected.stability);
  EXPECT_DOUBLE_EQ(memories[0].state.difficulty, expected.difficulty);
  EXPECT_FALSE(learning::WeightsFor(store->database(), 1));
}

// Fitted weights are kept per installation and per learner; the memory
// written so far and every answer after follow them.
class FittedWeights : public BothDrivers {};

TEST_P(FittedWeights, AreKeptAndTheMemoryFollowsThem) {
  auto store = file.open();
  const int first = *store->addRegistration(1, "Первый", kMorning);
  const int other = *store->addRegistration(2, "Второй", kMorning);
  store->recordAnswer(first, Answer("q1", true));
  store->recordAnswer(other, Answer("q1", false));
  learning::fsrs::Weights classWeights = learning::fsrs::kDefaultWeights;
  classWeights[2] = 5.0;  // a first right answer lasts longer
  classWeights[0] = 1.0;
  learning::fsrs::Weights own = classWeights;
  own[2] = 9.0;
  const QDateTime when = kMorning.addSecs(600);
  store->recordMemoryWeights(first, 0, learning::WeightsText(classWeights), 5000, 0.4, when);
  store->recordMemoryWeights(first, first, learning::WeightsText(own), 1200, 0.38, when);
  ASSERT_TRUE(store->flush());
  const auto weightsFor = [&](int learner) {
    std::optional<learning::fsrs::Weights> weights;
    EXPECT_TRUE(testing_support::AwaitFreshCopy(*store));
    store->readTables([&](const QSqlDatabase& db) { weights = learning::WeightsFor(db, learner); });
    return weights;
  };
  const auto stabilityOf = [&](int learner, const char* question) {
    double stability = -1;
    EXPECT_TRUE(testing_support::AwaitFreshCopy(*store));
    store->readTables([&](const QSqlDatabase& db) {
      for (const auto& m : learning::MemoriesOf(db, learner))
        if (m.question == question) stability = m.state.stability;
    });
    return stability;
  };
  EXPECT_EQ(weightsFor(first), own);
  EXPECT_EQ(weightsFor(other), classWeights);
  std::optional<qint64> fittedAt;
  ASSERT_TRUE(testing_support::AwaitFreshCopy(*store));
  store->readTables([&](const QSqlDatabase& db) { fittedAt = learning::InstallationFittedAt(db); });
  EXPECT_EQ(fittedAt, when.toMSecsSinceEpoch());
  // Replayed: the learner's own weights for the one, the class's for the other.
  EXPECT_DOUBLE_EQ(stabilityOf(first, "q1"), 9.0);
  EXPECT_DOUBLE_EQ(stabilityOf(other, "q1"), 1.0);
  // A later answer is remembered with them too.
  store->recordAnswer(other, Answer("q2", true, 20));
  ASSERT_TRUE(store->flush());
  EXPECT_DOUBLE_EQ(stabilityOf(other, "q2"), 5.0);

  // Weights that are not 21 numbers are passed over, out-of-range ones kept
  // within bounds.
  store->recordMemoryWeights(first, first, "1 2 3", 0, 0, when);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(weightsFor(first), classWeights);
  classWeights[7] = 3.0;
  store->recordMemoryWeights(first, 0, learning::WeightsText(classWeights), 0, 0, when);
  ASSERT_TRUE(store->flush());
  ASSERT_TRUE(weightsFor(other));
  EXPECT_DOUBLE_EQ((*weightsFor(other))[7], 0.75);
}

INSTANTIATE_FOR_BOTH_DRIVERS(FittedWeights);

TEST(LearningStore, TheReviewLogIsEachLearnersAnswersToEachQuestionWithTheDaysBetween) {
  StoreFile file;
  auto store = file.open();
  const int first = *store->addRegistration(1, "Первый", kMorning);
  const int other = *store->addRegistration(2, "Второй", kMorning);
  const int day = 60 * 24;
  for (const auto& [who, answer] : {std::pair{first, Answer("q1", false)},
                                    {first, Answer("q1", true, 5)},
                                    {first, Answer("q1", true, 2 * day)},
                                    {first, Answer("q2", true, day)},
                                    {other, Answer("q1", true, 7 * day)}})
    store->recordAnswer(who, answer);
  ASSERT_TRUE(store->flush());
  using Log = std::vector<learning::fsrs::AnswerHistory>;
  const Log all = learning::ReviewLog(store->database(), 0);
  const Log expected = {{{0, false}, {0, true}, {2, true}}, {{0, true}}, {{0, true}}};
  ASSERT_EQ(all.size(), expected.size());
  for (size_t h = 0; h < all.size(); ++h) {
    ASSERT_EQ(all[h].size(), expected[h].size()) << h;
    for (size_t a = 0; a < all[h].size(); ++a) {
      EXPECT_EQ(all[h][a].elapsedDays, expected[h][a].elapsedDays) << h << " " << a;
      EXPECT_EQ(all[h][a].right, expected[h][a].right) << h << " " << a;
    }
  }
  EXPECT_EQ(learning::ReviewLog(store->database(), other).size(), 1u);
  EXPECT_EQ(learning::AnswerCount(store->database()), 5);
  EXPECT_EQ(learning::LearnersWithAnswers(store->database(), 4), std::vector<int>{first});
}

TEST(LearningStore, DueQuestionsOfOneRegistrationLeastRememberedFirst) {
  StoreFile file;
  auto store = file.open();
  const int first = *store->addRegistration(1, "Первый", kMorning);
  const int other = *store->addRegistration(2, "Второй", kMorning);
  store->recordAnswer(first, Answer("right", true));
  store->recordAnswer(first, Answer("wrong", false));
  store->recordAnswer(first, Answer("later", true));
  store->recordAnswer(first, Answer("later", true, 10));  // same day: no less stable
  store->recordAnswer(other, Answer("theirs", false));
  ASSERT_TRUE(store->flush());
  const QDate day = kMorning.date();
  const auto due = [&](int learner, int days) {
    return learning::DueToday(store->database(), learner, day.addDays(days));
  };
  EXPECT_EQ(due(first, 0), QStringList({"wrong"}));  // relearnt the same day
  EXPECT_EQ(due(first, 1), QStringList({"wrong"}));
  EXPECT_EQ(due(first, 3), QStringList({"wrong", "later", "right"}));
  EXPECT_EQ(due(first, 30), QStringList({"wrong", "later", "right"}));
  EXPECT_EQ(due(other, 30), QStringList({"theirs"}));
}

TEST(LearningStore, FirstAnswersOfTheClassLeaveOutTheAdministrator) {
  StoreFile file;
  auto store = file.open();
  const int admin = *store->addRegistration(0, "Администратор", kMorning);
  const int a = *store->addRegistration(1, "Первый", kMorning);
  const int b = *store->addRegistration(2, "Второй", kMorning);
  store->recordAnswer(a, Answer("t1n2", false, 5));
  store->recordAnswer(a, Answer("t1n2", true, 1));  // the earlier one is the first
  store->recordAnswer(a, Answer("t1n3", true));
  store->recordAnswer(b, Answer("t1n2", true));
  store->recordAnswer(b, Answer("no such question", true));
  store->recordAnswer(admin, Answer("t1n3", false));
  ASSERT_TRUE(store->flush());
  const tickets::TicketBank bank = tickets_test::MakeBank(1);
  struct Row {
    int learner;
    QString question;
    bool right;
    bool operator==(const Row&) const = default;
  };
  const auto rows = [&](int asking) {
    const learning::ClassAnswers found = learning::FirstAnswersOf(store->database(), bank, asking);
    std::vector<Row> result;
    for (const learning::FirstAnswer& f : found.answers)
      result.push_back({f.learner == found.learner ? asking : -1,
                        bank.questions[static_cast<size_t>(f.question)].id, f.right});
    std::sort(result.begin(), result.end(), [](const Row& x, const Row& y) {
      return std::tie(x.learner, x.question) < std::tie(y.learner, y.question);
    });
    EXPECT_EQ(found.learners, asking == admin ? 3 : 2);
    return result;
  };
  EXPECT_EQ(rows(a), (std::vector<Row>{{-1, "t1n2", true}, {a, "t1n2", true}, {a, "t1n3", true}}));
  // The administrator's own tries count for his own figure only.
  EXPECT_EQ(rows(admin).size(), 4u);
}

TEST(LearningStore, StarsAndTheMarathonRunSurviveAReopenPerRegistration) {
  StoreFile file;
  {
    auto store = file.open();
    const int first = *store->addRegistration(1, "Первый", kMorning);
    *store->addRegistration(1, "Новый владелец номера", kMorning);
    EXPECT_TRUE(store->recordStar(first, "q2", true, kMorning));
    EXPECT_TRUE(store->recordStar(first, "q1", true, kMorning.addSecs(1)));
    EXPECT_TRUE(store->recordStar(first, "q1", true, kMorning.addSecs(2)));  // once only
    EXPECT_TRUE(store->recordStar(first, "q3", true, kMorning.addSecs(3)));
    EXPECT_TRUE(store->recordStar(first, "q3", false, kMorning.addSecs(4)));
    EXPECT_TRUE(store->recordMarathon(first, {{"q3", "q1", "q2"}, 0, 0}));
    EXPECT_TRUE(store->recordMarathonPlace(first, 2, 1));
    ASSERT_TRUE(store->flush());
  }
  auto store = file.open();
  EXPECT_EQ(learning::StarredOf(store->database(), 1), QStringList({"q2", "q1"}));
  EXPECT_EQ(learning::StarredOf(store->database(), 2), QStringList());
  const auto run = learning::MarathonOf(store->database(), 1);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->order, QStringList({"q3", "q1", "q2"}));
  EXPECT_EQ(run->position, 2);
  EXPECT_EQ(run->mistakes, 1);
  EXPECT_FALSE(learning::MarathonOf(store->database(), 2));
}

TEST(LearningStore, HardestQuestionsOfEveryoneAndOfOneLearner) {
  StoreFile file;
  auto store = file.open();
  const int admin = *store->addRegistration(0, "Администратор", kMorning);
  const int a = *store->addRegistration(1, "Первый", kMorning);
  const int b = *store->addRegistration(2, "Второй", kMorning);
  const auto answer = [&](int learner, const QString& q, int right, int wrong) {
    for (int i = 0; i < right; ++i) store->recordAnswer(learner, Answer(q, true));
    for (int i = 0; i < wrong; ++i) store->recordAnswer(learner, Answer(q, false));
  };
  answer(a, "half", 2, 1);
  answer(b, "half", 1, 2);   // 3 of 6 wrong
  answer(a, "most", 1, 4);   // 4 of 5 wrong
  answer(a, "few", 0, 4);    // all wrong but only 4 answers
  answer(b, "never", 6, 0);  // never wrong
  answer(admin, "admin", 0, 9);
  ASSERT_TRUE(store->flush());
  using Hard = std::vector<learning::HardQuestion>;
  EXPECT_EQ(learning::HardestForAll(store->database(), a), Hard({{"most", 5, 4}, {"half", 6, 3}}));
  EXPECT_EQ(learning::HardestOf(store->database(), a),
            Hard({{"few", 4, 4}, {"most", 5, 4}, {"half", 3, 1}}));
  EXPECT_EQ(learning::HardestOf(store->database(), b), Hard({{"half", 3, 2}}));
  EXPECT_EQ(learning::MistakesText({"half", 5, 3}), "ошибок 3 из 5");
  // Right once: still hard. Right twice in a row: off both of a's lists,
  // while b still has it among the class's.
  answer(a, "most", 1, 0);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(learning::HardestOf(store->database(), a).size(), 3u);
  answer(a, "most", 1, 0);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(learning::HardestOf(store->database(), a), Hard({{"few", 4, 4}, {"half", 3, 1}}));
  EXPECT_EQ(learning::HardestForAll(store->database(), a), Hard({{"half", 6, 3}}));
  EXPECT_EQ(learning::HardestForAll(store->database(), b), Hard({{"most", 7, 4}, {"half", 6, 3}}));
}

// One key press of the marathon is one write: its answer and the place it
// moves the run to, in one transaction. An answer no place follows in its
// turn goes alone at the turn's end; reads see it meanwhile.
class MarathonWrites : public BothDrivers {};

TEST_P(MarathonWrites, AnAnswerAndThePlaceItReachesAreOneWrite) {
  auto store = file.open();
  const auto learner = store->addRegistration(1, "Первый", kMorning);
  ASSERT_TRUE(learner);
  ASSERT_TRUE(store->recordMarathon(*learner, {{"q1", "q2", "q3"}, 0, 0}));
  ASSERT_TRUE(store->flush());
  const quint64 before = store->committedWrites();
  const auto answersSeen = [&] {
    int seen = 0;
    store->read([&](const QSqlDatabase& db, const progress::PendingWrites& pending) {
      QSqlQuery query(db);
      if (query.exec(QStringLiteral("SELECT COUNT(*) FROM answers")) && query.next())
        seen = query.value(0).toInt();
      seen += static_cast<int>(pending.answers.size());
    });
    return seen;
  };
  const auto place = [&] {
    std::optional<learning::MarathonState> run;
    EXPECT_TRUE(testing_support::AwaitFreshCopy(*store));
    store->readTables([&](const QSqlDatabase& db) { run = learning::MarathonOf(db, *learner); });
    return run ? std::pair(run->position, run->mistakes) : std::pair(-1, -1);
  };

  ASSERT_TRUE(store->recordAnswer(*learner, Answer("q1", false, 0, tickets::StudyMode::Marathon)));
  EXPECT_EQ(answersSeen(), 1);
  ASSERT_TRUE(store->recordMarathonPlace(*learner, 1, 1));
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->committedWrites(), before + 1);
  EXPECT_EQ(place(), std::pair(1, 1));

  ASSERT_TRUE(store->recordAnswer(*learner, Answer("q2", true, 1, tickets::StudyMode::Marathon)));
  EXPECT_EQ(answersSeen(), 2);
  QCoreApplication::processEvents();  // the turn ends without a place
  ASSERT_TRUE(store->recordMarathonPlace(*learner, 2, 1));
  ASSERT_TRUE(store->recordAnswer(*learner, Answer("q2", true, 2, tickets::StudyMode::Ticket)));
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->committedWrites(), before + 4);
  // Counted once the server's copy has them (the place waits for it).
  EXPECT_EQ(place(), std::pair(2, 1));
  EXPECT_EQ(answersSeen(), 3);
  store.reset();
  store = file.open();
  EXPECT_EQ(answersSeen(), 3);
}

INSTANTIATE_FOR_BOTH_DRIVERS(MarathonWrites);

}  // namespace
