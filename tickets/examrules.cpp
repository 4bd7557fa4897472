#include "tickets/examrules.h"

#include <QSet>

#include <algorithm>

namespace tickets {

ExamJudgement JudgeExam(const ExamTally& tally) {
  ExamJudgement judgement;
  int total = 0;
  bool twoInBlock = false;
  for (int block = 0; block < kExamBlocks; ++block) {
    const int mistakes = tally.mainMistakes[static_cast<size_t>(block)];
    total += mistakes;
    twoInBlock = twoInBlock || mistakes >= 2;
    judgement.needsAddedBlock[static_cast<size_t>(block)] = mistakes == 1;
  }
  auto fail = [&](ExamReason reason) {
    judgement.verdict = ExamVerdict::Failed;
    judgement.reason = reason;
    return judgement;
  };
  if (twoInBlock) return fail(ExamReason::TwoInBlock);
  if (total >= 3) return fail(ExamReason::ThreeMistakes);
  if (tally.addedMistakes > 0) return fail(ExamReason::AddedMistake);
  // Whatever is left when the time is up counts as mistakes, and no added
  // block can be taken any more.
  if (tally.timeUp && tally.unanswered > 0) return fail(ExamReason::TimeUp);
  bool blocksToDraw = false;
  for (int block = 0; block < kExamBlocks; ++block)
    blocksToDraw = blocksToDraw || (judgement.needsAddedBlock[static_cast<size_t>(block)] &&
                                    !tally.added[static_cast<size_t>(block)]);
  if (tally.unanswered == 0 && !blocksToDraw) judgement.verdict = ExamVerdict::Passed;
  return judgement;
}

std::optional<ExamSession> ExamSession::Start(const TicketBank& bank,
                                              const training::RandomSource& random,
                                              const QDateTime& now, QString* why) {
  if (bank.fullTickets().size() < 2) {
    if (why)
      *why = QStringLiteral("Для экзамена нужны хотя бы два полных билета по %1 вопросов.")
                 .arg(kQuestionsPerTicket);
    return std::nullopt;
  }
  return ExamSession(bank, random, now);
}

ExamSession::ExamSession(const TicketBank& bank, training::RandomSource random,
                         const QDateTime& now)
    : bank_(&bank), random_(std::move(random)), start_(now) {
  const std::vector<int> full = bank.fullTickets();
  for (int block = 0; block < kExamBlocks; ++block) {
    const int ticket = full[static_cast<size_t>(random_(static_cast<int>(full.size())))];
    blockTickets_[static_cast<size_t>(block)] = ticket;
    appendBlock(ticket, block, false);
  }
}

void ExamSession::appendBlock(int ticket, int block, bool added) {
  for (int n = 1; n <= kBlockSize; ++n) {
    const int item = static_cast<int>(items_.size());
    items_.push_back({bank_->at(ticket, block * kBlockSize + n), block, added, 0});
    queue_.push_back(item);
  }
}

// The same block of another ticket, holding no question already asked;
// a ticket with a repeat only when no other is left.
void ExamSession::addBlock(int block) {
  QSet<QString> asked;
  for (const ExamItem& item : items_)
    asked.insert(bank_->questions[static_cast<size_t>(item.question)].sameness);
  std::vector<int> clean;
  std::vector<int> others;
  for (int ticket : bank_->fullTickets()) {
    if (ticket == blockTickets_[static_cast<size_t>(block)]) continue;
    others.push_back(ticket);
    bool repeats = false;
    for (int n = 1; n <= kBlockSize && !repeats; ++n)
      repeats = asked.contains(
          bank_->questions[static_cast<size_t>(bank_->at(ticket, block * kBlockSize + n))]
              .sameness);
    if (!repeats) clean.push_back(ticket);
  }
  const std::vector<int>& from = clean.empty() ? others : clean;
  appendBlock(from[static_cast<size_t>(random_(static_cast<int>(from.size())))], block, true);
  blockAdded_[static_cast<size_t>(block)] = true;
  ++addedBlocks_;
}

QDateTime ExamSession::deadline() const {
  return start_.addSecs(60LL * (kExamMinutes + kAddedMinutes * addedBlocks_));
}

int ExamSession::secondsLeft(const QDateTime& now) const {
  if (finished()) return 0;
  return static_cast<int>(
      std::max<qint64>(0, (deadline().toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000));
}

ExamTally ExamSession::tally() const {
  ExamTally tally;
  tally.added = blockAdded_;
  for (const ExamItem& item : items_) {
    if (item.answer == 0) {
      ++tally.unanswered;
      continue;
    }
    if (item.answer == bank_->questions[static_cast<size_t>(item.question)].right) continue;
    if (item.added)
      ++tally.addedMistakes;
    else
      ++tally.mainMistakes[static_cast<size_t>(item.block)];
  }
  return tally;
}

void ExamSession::judge(const QDateTime& now) {
  ExamTally counted = tally();
  counted.timeUp = now >= deadline();
  judgement_ = JudgeExam(counted);
  if (judgement_.verdict != ExamVerdict::Open) {
    end_ = now;
    queue_.clear();
    return;
  }
  bool drawn = false;
  for (int block = 0; block < kExamBlocks; ++block)
    if (judgement_.needsAddedBlock[static_cast<size_t>(block)] &&
        !blockAdded_[static_cast<size_t>(block)]) {
      addBlock(block);
      drawn = true;
    }
  if (drawn) judge(now);
}

void ExamSession::answer(int choice, const QDateTime& now) {
  if (finished() || queue_.empty()) return;
  if (now >= deadline()) return tick(now);
  const auto& question = bank_->questions[static_cast<size_t>(items_[queue_.front()].question)];
  if (choice < 1 || choice > question.answers.size()) return;
  items_[static_cast<size_t>(queue_.front())].answer = choice;
  queue_.erase(queue_.begin());
  judge(now);
}

void ExamSession::skip() {
  if (finished() || queue_.size() < 2) return;
  std::rotate(queue_.begin(), queue_.begin() + 1, queue_.end());
}

void ExamSession::tick(const QDateTime& now) {
  if (!finished() && now >= deadline()) judge(now);
}

int ExamSession::counted() const {
  const bool timeUp = finished() && judgement_.reason == ExamReason::TimeUp;
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(),
                    [timeUp](const ExamItem& item) { return item.answer != 0 || timeUp; }));
}

std::vector<int> ExamSession::mistakes() const {
  std::vector<int> found;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const ExamItem& item = items_[static_cast<size_t>(i)];
    const bool wrong = item.answer != 0 &&
                       item.answer != bank_->questions[static_cast<size_t>(item.question)].right;
    if (wrong || (finished() && item.answer == 0 && judgement_.reason == ExamReason::TimeUp))
      found.push_back(i);
  }
  return found;
}

}  // namespace tickets
