#include "tickets/examrules.h"

#include "tests/tickets/ticketfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tickets::ExamSession;
using tickets::ExamVerdict;

const QDateTime kStart(QDate(2026, 3, 1), QTime(10, 0, 0));

// Always the first candidate: main blocks from the first full ticket, an
// added block from the first other ticket that qualifies.
int First(int) { return 0; }

ExamSession StartExam(const tickets::TicketBank& bank, training::RandomSource random = First) {
  QString why;
  auto exam = ExamSession::Start(bank, random, kStart, &why);
  EXPECT_TRUE(exam.has_value()) << why.toStdString();
  return *exam;
}

int Wrong(const tickets::TicketBank& bank, const ExamSession& exam) {
  return bank.questions[exam.items()[exam.current()].question].right == 1 ? 2 : 1;
}

struct Pattern {
  const char* what;
  // One letter a question in the order asked: r right, w wrong. The exam
  // must end exactly after the last letter.
  std::string answers;
  ExamVerdict verdict;
  tickets::ExamReason reason;
  int added;
};

std::string Rights(int n) { return std::string(static_cast<size_t>(n), 'r'); }

TEST(ExamRules, EveryPatternOfMistakes) {
  const Pattern cases[] = {
      {"no mistake", Rights(20), ExamVerdict::Passed, tickets::ExamReason::None, 0},
      {"one mistake, added block right", "w" + Rights(19) + Rights(5), ExamVerdict::Passed,
       tickets::ExamReason::None, 1},
      {"one mistake in the last main question", Rights(19) + "w" + Rights(5), ExamVerdict::Passed,
       tickets::ExamReason::None, 1},
      {"single mistakes in two blocks, both added right",
       "w" + Rights(9) + "w" + Rights(9) + Rights(10), ExamVerdict::Passed,
       tickets::ExamReason::None, 2},
      {"two mistakes in one block at once", "ww", ExamVerdict::Failed,
       tickets::ExamReason::TwoInBlock, 1},
      {"two mistakes in one block apart", "wrrrw", ExamVerdict::Failed,
       tickets::ExamReason::TwoInBlock, 1},
      {"single mistakes in three blocks", "w" + Rights(4) + "w" + Rights(4) + "w",
       ExamVerdict::Failed, tickets::ExamReason::ThreeMistakes, 2},
      {"third mistake is the second of its block", "w" + Rights(4) + "ww", ExamVerdict::Failed,
       tickets::ExamReason::TwoInBlock, 2},
      {"mistake in the first added question", "w" + Rights(19) + "w", ExamVerdict::Failed,
       tickets::ExamReason::AddedMistake, 1},
      {"mistake in the last added question", Rights(5) + "w" + Rights(14) + Rights(4) + "w",
       ExamVerdict::Failed, tickets::ExamReason::AddedMistake, 1},
      {"mistake in the second added block", "w" + Rights(9) + "w" + Rights(9) + Rights(5) + "rw",
       ExamVerdict::Failed, tickets::ExamReason::AddedMistake, 2},
  };
  const tickets::TicketBank bank = tickets_test::MakeBank(3);
  for (const Pattern& c : cases) {
    ExamSession exam = StartExam(bank);
    for (size_t i = 0; i < c.answers.size(); ++i) {
      ASSERT_FALSE(exam.finished()) << c.what << ": over before answer " << i + 1;
      exam.answer(c.answers[i] == 'r' ? 1 : Wrong(bank, exam), kStart.addSecs(30));
    }
    EXPECT_TRUE(exam.finished()) << c.what;
    EXPECT_EQ(exam.judgement().verdict, c.verdict) << c.what;
    EXPECT_EQ(exam.judgement().reason, c.reason) << c.what;
    EXPECT_EQ(exam.addedBlocks(), c.added) << c.what;
    EXPECT_EQ(exam.current(), -1) << c.what;
    const auto wrong = std::count(c.answers.begin(), c.answers.end(), 'w');
    EXPECT_EQ(static_cast<long>(exam.mistakes().size()), wrong) << c.what;
  }
}

TEST(ExamRules, JudgementOfTheTally) {
  // The rule order decides the reason when several hold at once.
  tickets::ExamTally tally;
  tally.mainMistakes = {2, 1, 1, 0};
  EXPECT_EQ(tickets::JudgeExam(tally).reason, tickets::ExamReason::TwoInBlock);
  tally.mainMistakes = {0, 0, 0, 1};
  EXPECT_EQ(tickets::JudgeExam(tally).verdict, ExamVerdict::Open)
      << "its added block is not drawn yet";
  tally.added = {false, false, false, true};
  EXPECT_EQ(tickets::JudgeExam(tally).verdict, ExamVerdict::Passed);
  tally.mainMistakes = {1, 1, 0, 0};
  tally.unanswered = 10;
  const auto open = tickets::JudgeExam(tally);
  EXPECT_EQ(open.verdict, ExamVerdict::Open);
  EXPECT_EQ(open.needsAddedBlock, (std::array<bool, 4>{true, true, false, false}));
  tally.timeUp = true;
  EXPECT_EQ(tickets::JudgeExam(tally).reason, tickets::ExamReason::TimeUp);
  tally.addedMistakes = 1;
  EXPECT_EQ(tickets::JudgeExam(tally).reason, tickets::ExamReason::AddedMistake);
}

TEST(ExamRules, EachBlockIsOneBlockOfOneDrawnTicket) {
  const tickets::TicketBank bank = tickets_test::MakeBank(4);
  int draw = 0;
  const int drawn[] = {2, 0, 3, 1};  // tickets 3, 1, 4, 2
  ExamSession exam = StartExam(bank, [&](int n) {
    EXPECT_EQ(n, 4);
    return drawn[draw++ % 4];
  });
  ASSERT_EQ(exam.items().size(), 20u);
  EXPECT_EQ(exam.blockTickets(), (std::array<int, 4>{3, 1, 4, 2}));
  for (int i = 0; i < 20; ++i) {
    const auto& q = bank.questions[exam.items()[i].question];
    EXPECT_EQ(q.ticket, exam.blockTickets()[i / 5]);
    EXPECT_EQ(q.number, i + 1);
    EXPECT_EQ(exam.items()[i].block, i / 5);
  }
  EXPECT_EQ(exam.deadline(), kStart.addSecs(20 * 60));
}

TEST(ExamRules, AnAddedBlockRepeatsNoQuestionAndAddsFiveMinutes) {
  tickets::TicketBank bank = tickets_test::MakeBank(3);
  // Ticket 2 repeats a question of ticket 1's second block.
  bank.questions[bank.at(2, 8)].sameness = bank.questions[bank.at(1, 8)].sameness;
  ExamSession exam = StartExam(bank);
  for (int i = 0; i < 5; ++i) exam.answer(1, kStart);
  exam.answer(2, kStart.addSecs(60));  // question 6
  ASSERT_EQ(exam.items().size(), 25u);
  for (int i = 20; i < 25; ++i) {
    const auto& q = bank.questions[exam.items()[i].question];
    EXPECT_EQ(q.ticket, 3);
    EXPECT_EQ(q.number, 6 + (i - 20));
    EXPECT_TRUE(exam.items()[i].added);
  }
  EXPECT_EQ(exam.deadline(), kStart.addSecs(25 * 60));
  EXPECT_EQ(exam.secondsLeft(kStart.addSecs(60)), 24 * 60);
}

TEST(ExamRules, TimeUpCountsWhatIsLeftAsMistakes) {
  const tickets::TicketBank bank = tickets_test::MakeBank(2);
  ExamSession exam = StartExam(bank);
  for (int i = 0; i < 18; ++i) exam.answer(1, kStart.addSecs(i));
  exam.tick(kStart.addSecs(20 * 60 - 1));
  EXPECT_FALSE(exam.finished());
  EXPECT_EQ(exam.secondsLeft(kStart.addSecs(20 * 60 - 1)), 1);
  // An answer after the deadline is not taken.
  exam.answer(1, kStart.addSecs(20 * 60));
  EXPECT_TRUE(exam.finished());
  EXPECT_EQ(exam.judgement().reason, tickets::ExamReason::TimeUp);
  EXPECT_EQ(exam.mistakes(), (std::vector<int>{18, 19}));
  EXPECT_EQ(exam.end(), kStart.addSecs(20 * 60));
}

TEST(ExamRules, SkippedQuestionComesBackAfterTheOthers) {
  const tickets::TicketBank bank = tickets_test::MakeBank(2);
  ExamSession exam = StartExam(bank);
  exam.skip();
  EXPECT_EQ(exam.current(), 1);
  for (int i = 1; i < 20; ++i) exam.answer(1, kStart);
  EXPECT_EQ(exam.current(), 0);
  exam.answer(1, kStart);
  EXPECT_EQ(exam.judgement().verdict, ExamVerdict::Passed);
}

TEST(ExamRules, NeedsTwoFullTickets) {
  tickets::TicketBank bank = tickets_test::MakeBank(2);
  bank.questions.pop_back();
  bank.index();
  QString why;
  EXPECT_FALSE(ExamSession::Start(bank, First, kStart, &why).has_value());
  EXPECT_EQ(why, "Для экзамена нужны хотя бы два полных билета по 20 вопросов.");
}

}  // namespace
