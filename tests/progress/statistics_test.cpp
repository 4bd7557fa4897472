#include "tests/progress/storefixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace progress;
using namespace progress_testing;

// Four questions over two topics; q4 stands in both.
const QuestionCatalog kBank{
    {QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
    {QStringLiteral("q2"), 1, {QStringLiteral("Знаки")}},
    {QStringLiteral("q3"), 2, {QStringLiteral("Разметка")}},
    {QStringLiteral("q4"), 2, {QStringLiteral("Разметка"), QStringLiteral("Знаки")}},
};

class Statistics : public BothDrivers {
 protected:
  void answer(const char* id, bool right) {
    ASSERT_TRUE(store->recordAnswer(learner, Answer(QString::fromLatin1(id), right, minute++)));
  }
  QStringList mistakes() { return MistakeQuestions(*store, learner, kBank); }

  void SetUp() override {
    BothDrivers::SetUp();
    if (IsSkipped()) return;
    store = file.open();
    ASSERT_TRUE(store->canWrite()) << store->fault().toStdString();
    learner = *store->addRegistration(4, QStringLiteral("Ученик"), kMorning);
  }

  std::unique_ptr<ProgressStore> store;
  int learner = 0;
  int minute = 0;
};

INSTANTIATE_FOR_BOTH_DRIVERS(Statistics);

TEST_P(Statistics, TopicsStandInTheRulesOrderAsInTheTicketsWindow) {
  // The catalogue names the markings first; the rules' order puts the
  // general provisions first, and each count stays with its topic.
  const QuestionCatalog bank{
      {QStringLiteral("q1"), 1, {QStringLiteral("Дорожная разметка")}},
      {QStringLiteral("q2"), 1, {QStringLiteral("Общие положения")}},
      {QStringLiteral("q3"),
       1,
       {QStringLiteral("Общие положения"), QStringLiteral("Дорожная разметка")}},
  };
  answer("q1", false);
  answer("q2", true);
  const LearnerStatistics s = StatisticsOf(*store, learner, bank);
  ASSERT_EQ(s.topics.size(), 2u);
  EXPECT_EQ(s.topics[0].topic, QStringLiteral("Общие положения"));
  EXPECT_EQ(s.topics[0].right, 1);
  EXPECT_EQ(s.topics[1].topic, QStringLiteral("Дорожная разметка"));
  EXPECT_EQ(s.topics[1].answered, 1);
  EXPECT_EQ(s.topics[1].right, 0);
}

TEST_P(Statistics, AMistakeStaysUntilTwoRightAnswersInARowAndComesBackWithTheNextOne) {
  const struct {
    bool right;
    bool listed;
  } steps[] = {{true, false}, {false, true}, {true, true},  {false, true},
               {true, true},  {true, false}, {true, false}, {false, true}};
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(step++);
    answer("q1", s.right);
    EXPECT_EQ(mistakes().contains(QStringLiteral("q1")), s.listed);
  }
}

TEST_P(Statistics, MistakesOfTheWeakestTopicComeFirst) {
  // Знаки: q1 wrong, q2 right twice -> 2 of 3; Разметка: q3 wrong twice -> 0 of 2.
  answer("q1", false);
  answer("q2", true);
  answer("q2", true);
  answer("q3", false);
  answer("q3", false);
  EXPECT_EQ(mistakes(), (QStringList{"q3", "q1"}));
  // A question of both topics ranks by its weaker one.
  answer("q4", false);
  EXPECT_EQ(mistakes(), (QStringList{"q3", "q4", "q1"}));
  // Questions no longer in the bank are left out.
  answer("gone", false);
  EXPECT_EQ(mistakes().size(), 3);
}

TEST_P(Statistics, TicketsTopicsAndReadinessFollowTheLatestAnswersAndTries) {
  store->recordSet(learner, Ticket(1, 2, 1));  // green
  store->recordSet(learner, Ticket(2, 1, 2));
  store->recordSet(learner, Ticket(2, 3, 3));  // the last try decides: red
  store->recordSet(learner, Ticket(40, 5, 4));
  store->recordSet(learner, Exam(true, 5));  // exams colour no ticket
  answer("q1", false);
  answer("q1", true);
  answer("q3", true);
  answer("q3", false);
  answer("q4", true);

  const LearnerStatistics s = StatisticsOf(*store, learner, kBank);
  ASSERT_EQ(s.tickets.size(), 40u);
  EXPECT_EQ(s.tickets[0], TicketState::Good);
  EXPECT_EQ(s.tickets[1], TicketState::Bad);
  EXPECT_EQ(s.tickets[2], TicketState::NotTried);
  EXPECT_EQ(s.tickets[39], TicketState::Bad);

  ASSERT_EQ(s.topics.size(), 2u);
  EXPECT_EQ(s.topics[0].topic, QStringLiteral("Знаки"));
  // Counted in questions, each by its latest answer.
  EXPECT_EQ(s.topics[0].answered, 2);  // q1 (latest right), q4
  EXPECT_EQ(s.topics[0].right, 2);
  EXPECT_EQ(s.topics[1].answered, 2);  // q3 (latest wrong), q4
  EXPECT_EQ(s.topics[1].right, 1);

  EXPECT_EQ(s.readiness.bankSize, 4);
  EXPECT_EQ(s.readiness.bankRight, 2);  // q1 and q4; q3's latest was wrong
  EXPECT_EQ(s.readiness.examsCounted, 1);
  EXPECT_EQ(s.readiness.examsPassed, 1);
}

TEST_P(Statistics, ReadinessCountsTheLastTenExams) {
  // Twelve exams: the first two passed, then failed, passed alternately.
  for (int i = 0; i < 12; ++i) store->recordSet(learner, Exam(i < 2 || i % 2 == 0, 20 * i, i));
  const LearnerStatistics s = StatisticsOf(*store, learner, kBank);
  ASSERT_EQ(s.exams.size(), 12u);
  EXPECT_EQ(s.exams.front().mistakes, 0);  // oldest first
  EXPECT_EQ(s.readiness.examsCounted, 10);
  EXPECT_EQ(s.readiness.examsPassed, 5);  // 2, 4, 6, 8, 10
}

TEST_P(Statistics, TheReportSumsEachLearnerAndLeavesOutTheAdministrator) {
  const int admin = *store->addRegistration(0, QStringLiteral("Администратор"), kMorning);
  store->recordAnswer(admin, Answer(QStringLiteral("q1"), true));
  const int other = *store->addRegistration(9, QStringLiteral("Другой"), kMorning);
  answer("q1", true);
  answer("q1", false);
  answer("q3", false);
  answer("q2", true);
  store->recordSet(learner, Exam(true, 30));
  store->recordSet(learner, Exam(false, 60));
  store->recordSet(learner, Ticket(3, 0, 90));

  const auto report = LearnersReport(*store, kBank);
  ASSERT_EQ(report.size(), 2u);
  const ReportRow& row = report[0];
  EXPECT_EQ(row.learner, learner);
  EXPECT_EQ(row.number, 4);
  EXPECT_EQ(row.questionsSeen, 3);
  EXPECT_EQ(row.answered, 4);
  EXPECT_EQ(row.answeredRight, 2);
  EXPECT_EQ(row.examsTaken, 2);
  EXPECT_EQ(row.examsPassed, 1);
  EXPECT_EQ(row.weakestTopic, QStringLiteral("Разметка"));
  EXPECT_EQ(row.lastActivity, kMorning.addSecs(90 * 60 + 30));  // the ticket's end
  EXPECT_EQ(report[1].learner, other);
  EXPECT_FALSE(report[1].lastActivity.isValid());
  EXPECT_TRUE(report[1].weakestTopic.isEmpty());
}

// The figures a read gives, to compare reads made at different moments.
struct Figures {
  int answered, right, questionsSeen, exams, passed;
  QStringList mistakes;
  std::vector<TicketState> tickets;
  bool operator==(const Figures&) const = default;
};

TEST_P(Statistics, WritesStillQueuedCountOnceWhetherWrittenYetOrNot) {
  const auto figures = [&] {
    const ReportRow row = LearnersReport(*store, kBank).at(0);
    return Figures{row.answered,
                   row.answeredRight,
                   row.questionsSeen,
                   row.examsTaken,
                   row.examsPassed,
                   mistakes(),
                   TicketStates(*store, learner)};
  };
  // Another program holds the file: the writer waits, and all stays queued.
  QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
  holder.setDatabaseName(file.path());
  ASSERT_TRUE(holder.open());
  ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE")));
  answer("q1", false);
  answer("q1", true);
  answer("q3", false);
  store->recordSet(learner, Ticket(2, 3, 5));
  store->recordSet(learner, Exam(true, 6));
  const Figures queued = figures();
  QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
  holder.close();
  holder = {};
  QSqlDatabase::removeDatabase(QStringLiteral("holder"));

  EXPECT_EQ(queued, (Figures{3, 1, 2, 1, 1, {"q3", "q1"}, [] {
                               std::vector<TicketState> t(kTicketCount, TicketState::NotTried);
                               t[1] = TicketState::Bad;
                               return t;
                             }()}));
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(figures(), queued);
}

TEST_P(Statistics, ReadsWhileTheWriterCommitsSeeEveryWriteExactlyOnce) {
  for (int i = 1; i <= 300; ++i) {
    answer(i % 2 ? "q1" : "q2", i % 3 == 0);
    if (i % 10 == 0) store->recordSet(learner, Exam(true, i));
    const ReportRow row = LearnersReport(*store, kBank).at(0);
    ASSERT_EQ(row.answered, i);
    ASSERT_EQ(row.examsTaken, i / 10);
  }
}

}  // namespace
