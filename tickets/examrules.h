#pragma once
// The theory exam as the traffic police hold it (docs/TICKETS.md gives the
// points of the regulation each rule follows).
//
// The main part: twenty questions in four blocks of five (numbers 1–5,
// 6–10, 11–15, 16–20), each block that block of a ticket drawn for it, no
// question twice, twenty minutes. A skipped question comes back after the
// others of its part. Nothing is judged aloud until the main part is over:
// every main question answered, or its time up. A question left when the
// time is up counts as a mistake of its block.
//
// Then: no mistake passes; one mistake in each of one or two blocks adds
// the same block of another ticket for each, five minutes a block, counted
// from when the added part begins; two mistakes in one block, three in all,
// or any mistake or question left in the added part fail. A failure that is
// certain ends the exam at once. Pure: no widgets, no clock of its own.

#include "tickets/studycodes.h"
#include "tickets/ticketbank.h"
#include "training/draws.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tickets {

inline constexpr int kExamBlocks = 4;
inline constexpr int kBlockSize = 5;
inline constexpr int kExamMinutes = 20;
inline constexpr int kAddedMinutes = 5;  // for each added block

enum class ExamVerdict { Open, Passed, Failed };
enum class ExamPart { Main, Added, Over };

// What the exam has come to so far.
struct ExamTally {
  std::array<int, kExamBlocks> mainWrong{};     // wrong answers in the main blocks
  std::array<int, kExamBlocks> mainTimedOut{};  // main questions left at time-up
  int addedWrong = 0;
  int addedTimedOut = 0;
  int unanswered = 0;  // questions of the part under way still to answer
  bool addedDrawn = false;
};

struct ExamJudgement {
  ExamVerdict verdict = ExamVerdict::Open;
  ExamReason reason = ExamReason::None;  // for a failed exam
  // Main blocks with exactly one mistake (wrong or left): each needs an
  // added block once the main part is over.
  std::array<bool, kExamBlocks> needsAddedBlock{};
};

// The rules in one place. A failure that only the questions left at
// time-up bring about reads "время истекло".
ExamJudgement JudgeExam(const ExamTally& tally);

struct ExamItem {
  int question = -1;  // index into the bank
  int block = 0;      // 0..3
  bool added = false;
  int answer = 0;         // 1-based; 0 while unanswered
  bool skipped = false;   // shown and left unanswered
  bool timedOut = false;  // left when its part's time ran out
};

// One exam from set-up to verdict. The clock is the caller's: it passes the
// time in, so tests set it.
class ExamSession {
 public:
  // Draws the four blocks; nullopt with `why` set when the bank has fewer
  // than two full tickets.
  static std::optional<ExamSession> Start(const TicketBank& bank,
                                          const training::RandomSource& random,
                                          const QDateTime& now, QString* why);

  const std::vector<ExamItem>& items() const { return items_; }
  // The item shown now; -1 once the exam is over.
  int current() const { return queue_.empty() ? -1 : queue_.front(); }
  ExamPart part() const;
  // Answers the current item and moves on; false (nothing taken) when the
  // choice is no answer of it or its part's time is over, which the exam
  // then acts on as tick() does.
  bool answer(int choice, const QDateTime& now);
  // Puts the current item after the others of its part.
  void skip();
  // Shows a skipped item of the part under way now; false for any other.
  bool open(int item);
  // Acts on the end of the part's time.
  void tick(const QDateTime& now);
  // The learner left the exam: it is over, not passed.
  void interrupt(const QDateTime& now);

  bool finished() const { return judgement_.verdict != ExamVerdict::Open; }
  const ExamJudgement& judgement() const { return judgement_; }
  QDateTime start() const { return start_; }
  // The end of the part under way (the main part's once over).
  QDateTime deadline() const { return partStart_.addSecs(60LL * partMinutes_); }
  QDateTime end() const { return end_; }
  // Whole seconds left of the part under way at `now` (0 when over).
  int secondsLeft(const QDateTime& now) const;
  // Whole seconds from the start to the end (or to `now` while open).
  int secondsUsed(const QDateTime& now) const;
  // The ticket each main block came from.
  const std::array<int, kExamBlocks>& blockTickets() const { return blockTickets_; }
  int addedBlocks() const { return addedBlocks_; }
  // Items answered wrongly or left at time-up.
  std::vector<int> mistakes() const;
  // The items the verdict rests on: those answered and those left at
  // time-up. An exam decided early leaves the rest out.
  int counted() const;

 private:
  ExamSession(const TicketBank& bank, training::RandomSource random, const QDateTime& now);
  const TicketQuestion& questionOf(int item) const;
  bool wrong(const ExamItem& item) const;
  ExamTally tally() const;
  void judge(const QDateTime& now);
  void beginAddedPart(const QDateTime& now);
  int drawTicket(int block, int except);
  void appendBlock(int ticket, int block, bool added);

  const TicketBank* bank_ = nullptr;
  training::RandomSource random_;
  std::vector<ExamItem> items_;
  std::vector<int> queue_;  // items of the part under way still to answer, the current first
  std::array<int, kExamBlocks> blockTickets_{};
  int addedBlocks_ = 0;
  QDateTime start_;
  QDateTime partStart_;
  int partMinutes_ = kExamMinutes;
  QDateTime end_;
  ExamJudgement judgement_;
};

}  // namespace tickets
