#include "tickets/examrules.h"

#include "tests/tickets/ticketfixture.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using tickets::ExamPart;
using tickets::ExamReason;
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

int Right(const tickets::TicketBank& bank, const ExamSession& exam) {
  return bank.questions[exam.items()[exam.current()].question].right;
}

int Wrong(const tickets::TicketBank& bank, const ExamSession& exam) {
  return Right(bank, exam) == 1 ? 2 : 1;
}

// Plays a script of words on the exam: "r" and "w" answer right and
// wrongly, "s" skips, "t" reads the clock, "x" leaves the exam, "@S" sets
// the clock to S seconds after the start, and a count before a letter
// repeats it ("19r").
void Play(const tickets::TicketBank& bank, ExamSession& exam, const std::string& script) {
  QDateTime now = kStart;
  for (const QString& word : QString::fromStdString(script).split(' ', Qt::SkipEmptyParts)) {
    if (word.startsWith('@')) {
      now = kStart.addSecs(word.mid(1).toInt());
      continue;
    }
    const int times = word.size() > 1 ? word.chopped(1).toInt() : 1;
    const char step = word.back().toLatin1();
    for (int i = 0; i < times; ++i) {
      switch (step) {
        case 'r':
        case 'w': {
          ASSERT_FALSE(exam.finished()) << "over before " << word.toStdString();
          const int choice = step == 'r' ? Right(bank, exam) : Wrong(bank, exam);
          exam.answer(choice, now);
          break;
        }
        case 's':
          exam.skip();
          break;
        case 't':
          exam.tick(now);
          break;
        case 'x':
          exam.interrupt(now);
          break;
        default:
          FAIL() << "unknown step " << word.toStdString();
      }
    }
  }
}

struct Case {
  const char* what;
  std::string script;
  ExamVerdict verdict;
  ExamReason reason;
  int addedBlocks;
  int mistakes;  // wrong or left at time-up
  int counted;
  int endsAt;  // seconds after the start; -1 while open
};

TEST(ExamRules, EveryPatternOfMistakesOverTheClock) {
  const ExamVerdict pass = ExamVerdict::Passed, fail = ExamVerdict::Failed,
                    open = ExamVerdict::Open;
  const Case cases[] = {
      {"no mistake", "@30 20r", pass, ExamReason::None, 0, 0, 20, 30},
      {"one mistake, added block right", "w 19r 5r", pass, ExamReason::None, 1, 1, 25, 0},
      {"one mistake in the last main question", "19r w 5r", pass, ExamReason::None, 1, 1, 25, 0},
      {"single mistakes in two blocks, both added right", "w 9r w 9r 10r", pass, ExamReason::None,
       2, 2, 30, 0},
      {"one mistake, added block still open", "w 19r 4r", open, ExamReason::None, 1, 1, 24, -1},
      {"two mistakes in one block at once", "@5 w w", fail, ExamReason::TwoInBlock, 0, 2, 2, 5},
      {"two mistakes in one block apart", "w 3r w", fail, ExamReason::TwoInBlock, 0, 2, 5, 0},
      {"single mistakes in three blocks", "w 4r w 4r w", fail, ExamReason::ThreeMistakes, 0, 3, 11,
       0},
      {"third mistake is the second of its block", "w 4r w w", fail, ExamReason::TwoInBlock, 0, 3,
       7, 0},
      {"mistake in the first added question", "w 19r w", fail, ExamReason::AddedMistake, 1, 2, 21,
       0},
      {"mistake in the last added question", "5r w 14r 4r w", fail, ExamReason::AddedMistake, 1, 2,
       25, 0},
      {"mistake in the second added block", "w 9r w 9r 5r r w", fail, ExamReason::AddedMistake, 2,
       3, 27, 0},
      // The clock: twenty minutes for the main part, then five a block.
      {"answer in the last second taken, at the twentieth minute not", "18r @1199 r @1200 r 5r",
       pass, ExamReason::None, 1, 1, 25, 1200},
      {"one question left at time-up: one added block", "19r @1200 t @1499 5r", pass,
       ExamReason::None, 1, 1, 25, 1499},
      {"time up with nothing answered", "s @1200 t", fail, ExamReason::TimeUp, 0, 20, 20, 1200},
      {"mistake and a question left in different blocks", "w 18r @1200 t @1799 10r", pass,
       ExamReason::None, 2, 2, 30, 1799},
      {"two questions left in different blocks", "s 18r @1200 t 10r", pass, ExamReason::None, 2, 2,
       30, 1200},
      {"two questions left in one block", "18r @1200 t", fail, ExamReason::TimeUp, 0, 2, 20, 1200},
      {"mistake and a question left in one block", "18r w @1200 t", fail, ExamReason::TimeUp, 0, 2,
       20, 1200},
      {"two mistakes and a question left", "w 4r w 13r @1200 t", fail, ExamReason::TimeUp, 0, 3, 20,
       1200},
      {"main time left over does not carry", "@600 w 19r @899 4r @900 r", fail, ExamReason::TimeUp,
       1, 2, 25, 900},
      {"two added blocks share ten minutes", "@60 w 9r w 9r @659 9r @660 t", fail,
       ExamReason::TimeUp, 2, 3, 30, 660},
      {"skip with added blocks", "w s 18r r 5r", pass, ExamReason::None, 1, 1, 25, 0},
      {"left in the main part", "@90 w 3r x", fail, ExamReason::Interrupted, 0, 1, 4, 90},
      {"left in the added part", "w 19r 2r @200 x", fail, ExamReason::Interrupted, 1, 1, 22, 200},
      {"left after the added part's time", "w 19r 2r @400 x", fail, ExamReason::TimeUp, 1, 4, 25,
       300},
  };
  const tickets::TicketBank bank = tickets_test::MakeVariedBank(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExamSession exam = StartExam(bank);
    Play(bank, exam, c.script);
    EXPECT_EQ(exam.judgement().verdict, c.verdict);
    EXPECT_EQ(exam.judgement().reason, c.reason);
    EXPECT_EQ(exam.addedBlocks(), c.addedBlocks);
    EXPECT_EQ(exam.items().size(), 20u + 5u * static_cast<unsigned>(c.addedBlocks));
    EXPECT_EQ(static_cast<int>(exam.mistakes().size()), c.mistakes);
    EXPECT_EQ(exam.counted(), c.counted);
    if (c.endsAt < 0) {
      EXPECT_FALSE(exam.finished());
      EXPECT_NE(exam.current(), -1);
    } else {
      EXPECT_EQ(exam.current(), -1);
      EXPECT_EQ(exam.part(), ExamPart::Over);
      EXPECT_EQ(exam.end(), kStart.addSecs(c.endsAt));
      EXPECT_EQ(exam.secondsUsed(kStart.addSecs(5000)), c.endsAt);
    }
  }
}

TEST(ExamRules, NothingIsDecidedAloudBeforeTheMainPartIsOver) {
  const tickets::TicketBank bank = tickets_test::MakeVariedBank(3);
  ExamSession exam = StartExam(bank);
  Play(bank, exam, "@100 w s 17r");
  // Question 1 wrong, question 2 skipped, 3–19 answered: no block drawn,
  // the clock of the main part unchanged, the skipped one still ahead.
  EXPECT_EQ(exam.items().size(), 20u);
  EXPECT_EQ(exam.part(), ExamPart::Main);
  EXPECT_EQ(exam.deadline(), kStart.addSecs(20 * 60));
  EXPECT_EQ(exam.current(), 19);
  Play(bank, exam, "@100 r");
  EXPECT_EQ(exam.current(), 1) << "the skipped question comes back before any added one";
  EXPECT_EQ(exam.items().size(), 20u);
  Play(bank, exam, "@130 r");
  ASSERT_EQ(exam.items().size(), 25u);
  EXPECT_EQ(exam.part(), ExamPart::Added);
  EXPECT_EQ(exam.current(), 20);
  EXPECT_EQ(exam.deadline(), kStart.addSecs(130 + 5 * 60));
  EXPECT_EQ(exam.secondsLeft(kStart.addSecs(130)), 300);
  for (int i = 20; i < 25; ++i) {
    const auto& q = bank.questions[exam.items()[i].question];
    EXPECT_EQ(q.number, i - 19) << "the added block is block 1 of another ticket";
    EXPECT_NE(q.ticket, exam.blockTickets()[0]);
    EXPECT_TRUE(exam.items()[i].added);
  }
}

TEST(ExamRules, OnlyASkippedQuestionOfThePartUnderWayOpens) {
  const tickets::TicketBank bank = tickets_test::MakeVariedBank(2);
  ExamSession exam = StartExam(bank);
  Play(bank, exam, "s s r");  // 1 and 2 skipped, 3 answered; 4 shown
  EXPECT_FALSE(exam.open(2)) << "answered";
  EXPECT_FALSE(exam.open(5)) << "not reached";
  EXPECT_FALSE(exam.open(3)) << "shown now";
  EXPECT_TRUE(exam.open(1));
  EXPECT_EQ(exam.current(), 1);
  EXPECT_TRUE(exam.items()[3].skipped) << "the question left for it counts as skipped";
  Play(bank, exam, "r");
  EXPECT_EQ(exam.current(), 3);
}

TEST(ExamRules, TakesEveryAnswerOfItsQuestionAndNoOther) {
  // Questions 1–4 of the varied bank have 3, 4, 5 and 2 answers, the last right.
  const tickets::TicketBank bank = tickets_test::MakeVariedBank(2);
  const struct {
    int choice;
    bool taken;
  } steps[] = {{4, false}, {3, true},  {5, false}, {4, true}, {6, false},
               {5, true},  {3, false}, {0, false}, {2, true}};
  ExamSession exam = StartExam(bank);
  for (const auto& step : steps) {
    const int before = exam.current();
    EXPECT_EQ(exam.answer(step.choice, kStart), step.taken) << step.choice;
    EXPECT_EQ(exam.current() != before, step.taken);
  }
  EXPECT_TRUE(exam.mistakes().empty());
}

TEST(ExamRules, JudgementOfTheTally) {
  // The rule order decides the reason when several hold at once.
  tickets::ExamTally tally;
  tally.mainWrong = {2, 1, 1, 0};
  EXPECT_EQ(tickets::JudgeExam(tally).reason, ExamReason::TwoInBlock);
  tally.mainWrong = {0, 0, 0, 1};
  EXPECT_EQ(tickets::JudgeExam(tally).verdict, ExamVerdict::Open)
      << "its added block is not drawn yet";
  tally.addedDrawn = true;
  EXPECT_EQ(tickets::JudgeExam(tally).verdict, ExamVerdict::Passed);
  tally = {};
  tally.mainWrong = {1, 1, 0, 0};
  tally.unanswered = 10;
  const auto open = tickets::JudgeExam(tally);
  EXPECT_EQ(open.verdict, ExamVerdict::Open);
  EXPECT_EQ(open.needsAddedBlock, (std::array<bool, 4>{true, true, false, false}));
  tally.mainTimedOut = {0, 0, 1, 0};
  EXPECT_EQ(tickets::JudgeExam(tally).reason, ExamReason::TimeUp);
  tally.mainWrong = {1, 1, 1, 0};
  EXPECT_EQ(tickets::JudgeExam(tally).reason, ExamReason::ThreeMistakes)
      << "wrong answers alone fail it";
  tally = {};
  tally.mainTimedOut = {0, 1, 0, 0};
  EXPECT_EQ(tickets::JudgeExam(tally).needsAddedBlock,
            (std::array<bool, 4>{false, true, false, false}));
  tally.addedDrawn = true;
  tally.addedTimedOut = 1;
  EXPECT_EQ(tickets::JudgeExam(tally).reason, ExamReason::TimeUp);
  tally.addedWrong = 1;
  EXPECT_EQ(tickets::JudgeExam(tally).reason, ExamReason::AddedMistake);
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

TEST(ExamRules, NoQuestionTwiceInOneExam) {
  // As in the real bank (ticket 4 question 9 is ticket 30 question 2): a
  // question of one ticket's first block stands in another's second, and
  // one of a second block in another's third.
  tickets::TicketBank bank = tickets_test::MakeVariedBank(3);
  bank.questions[bank.at(2, 9)].sameness = bank.questions[bank.at(1, 2)].sameness;
  bank.questions[bank.at(3, 12)].sameness = bank.questions[bank.at(2, 7)].sameness;
  for (unsigned seed = 0; seed < 300; ++seed) {
    std::mt19937 random(seed);
    ExamSession exam = StartExam(
        bank, [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); });
    // A mistake in each of the first three blocks' first question would
    // fail; one in blocks 2 and 3 draws two added blocks.
    Play(bank, exam, "5r w 4r w 9r");
    ASSERT_EQ(exam.addedBlocks(), 2) << seed;
    QSet<QString> asked;
    for (const auto& item : exam.items()) {
      const tickets::TicketQuestion& q = bank.questions[item.question];
      EXPECT_FALSE(asked.contains(q.sameness)) << "seed " << seed << ": " << q.id.toStdString();
      asked.insert(q.sameness);
    }
  }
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
