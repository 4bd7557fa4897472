#pragma once
// The theory exam as the traffic police hold it: twenty questions in four
// blocks of five (numbers 1–5, 6–10, 11–15, 16–20), twenty minutes. Each
// block is that block of a ticket drawn at random for it. One mistake in a
// block adds the same block of another ticket, with five more minutes. The
// learner fails with two mistakes in one block, three mistakes in all, or
// any mistake in the added questions; a question left when the time is up
// counts as a mistake of its block. The verdict comes as soon as it is
// certain. Pure: no widgets, no clock of its own.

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
inline constexpr int kAddedMinutes = 5;

enum class ExamVerdict { Open, Passed, Failed };

// What the exam has come to so far.
struct ExamTally {
  std::array<int, kExamBlocks> mainMistakes{};  // wrong answers in the main blocks
  std::array<bool, kExamBlocks> added{};        // blocks whose added block is drawn
  int addedMistakes = 0;                        // wrong answers in the added blocks
  int unanswered = 0;                           // questions not answered yet
  bool timeUp = false;
};

struct ExamJudgement {
  ExamVerdict verdict = ExamVerdict::Open;
  ExamReason reason = ExamReason::None;  // for a failed exam
  // Main blocks with exactly one mistake: each needs an added block.
  std::array<bool, kExamBlocks> needsAddedBlock{};
};

// The rules in one place.
ExamJudgement JudgeExam(const ExamTally& tally);

struct ExamItem {
  int question = -1;  // index into the bank
  int block = 0;      // 0..3
  bool added = false;
  int answer = 0;  // 1-based; 0 while unanswered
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
  int current() const { return finished() ? -1 : queue_.empty() ? -1 : queue_.front(); }
  // Answers the current item and moves on; may add a block or decide.
  void answer(int choice, const QDateTime& now);
  // Puts the current item after the others.
  void skip();
  // Ends the exam when its time is over.
  void tick(const QDateTime& now);

  bool finished() const { return judgement_.verdict != ExamVerdict::Open; }
  const ExamJudgement& judgement() const { return judgement_; }
  QDateTime start() const { return start_; }
  QDateTime deadline() const;
  QDateTime end() const { return end_; }
  // Whole seconds left at `now` (0 when over).
  int secondsLeft(const QDateTime& now) const;
  // The ticket each main block came from.
  const std::array<int, kExamBlocks>& blockTickets() const { return blockTickets_; }
  int addedBlocks() const { return addedBlocks_; }
  // Wrong and unanswered items once over; wrong items while open.
  std::vector<int> mistakes() const;
  // The items the verdict rests on: the answered ones, and those left
  // when the time ran out. An exam decided early leaves the rest out.
  int counted() const;

 private:
  ExamSession(const TicketBank& bank, training::RandomSource random, const QDateTime& now);
  ExamTally tally() const;
  void judge(const QDateTime& now);
  void addBlock(int block);
  void appendBlock(int ticket, int block, bool added);

  const TicketBank* bank_ = nullptr;
  training::RandomSource random_;
  std::vector<ExamItem> items_;
  std::vector<int> queue_;  // items still to answer, the current first
  std::array<int, kExamBlocks> blockTickets_{};
  std::array<bool, kExamBlocks> blockAdded_{};
  int addedBlocks_ = 0;
  QDateTime start_;
  QDateTime end_;
  ExamJudgement judgement_;
};

}  // namespace tickets
