#include "tickets/examrules.h"

#include <QSet>

#include <algorithm>

namespace tickets {

namespace {

// The reason the main part fails for, None while it may still pass.
ExamReason MainFailure(const ExamTally& tally, bool countTimedOut) {
  int total = 0;
  bool twoInBlock = false;
  for (size_t block = 0; block < kExamBlocks; ++block) {
    const int mistakes = tally.mainWrong[block] + (countTimedOut ? tally.mainTimedOut[block] : 0);
    total += mistakes;
    twoInBlock = twoInBlock || mistakes >= 2;
  }
  if (twoInBlock) return ExamReason::TwoInBlock;
  if (total >= 3) return ExamReason::ThreeMistakes;
  return ExamReason::None;
}

}  // namespace

ExamJudgement JudgeExam(const ExamTally& tally) {
  ExamJudgement judgement;
  bool anyAdded = false;
  for (size_t block = 0; block < kExamBlocks; ++block) {
    judgement.needsAddedBlock[block] = tally.mainWrong[block] + tally.mainTimedOut[block] == 1;
    anyAdded = anyAdded || judgement.needsAddedBlock[block];
  }
  auto fail = [&](ExamReason reason) {
    judgement.verdict = ExamVerdict::Failed;
    judgement.reason = reason;
    return judgement;
  };
  if (const ExamReason reason = MainFailure(tally, false); reason != ExamReason::None)
    return fail(reason);
  // Wrong answers alone would have left a chance: the clock decided.
  if (MainFailure(tally, true) != ExamReason::None) return fail(ExamReason::TimeUp);
  if (tally.addedWrong > 0) return fail(ExamReason::AddedMistake);
  if (tally.addedTimedOut > 0) return fail(ExamReason::TimeUp);
  if (tally.unanswered == 0 && (!anyAdded || tally.addedDrawn))
    judgement.verdict = ExamVerdict::Passed;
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
    : bank_(&bank), random_(std::move(random)), start_(now), partStart_(now) {
  for (int block = 0; block < kExamBlocks; ++block) {
    const int ticket = drawTicket(block, -1);
    blockTickets_[static_cast<size_t>(block)] = ticket;
    appendBlock(ticket, block, false);
  }
}

const TicketQuestion& ExamSession::questionOf(int item) const {
  return bank_->questions[static_cast<size_t>(items_[static_cast<size_t>(item)].question)];
}

bool ExamSession::wrong(const ExamItem& item) const {
  return item.answer != 0 &&
         item.answer != bank_->questions[static_cast<size_t>(item.question)].right;
}

// A full ticket other than `except` whose block holds no question asked
// already; one with a repeat only when no other is left.
int ExamSession::drawTicket(int block, int except) {
  QSet<QString> asked;
  for (const ExamItem& item : items_)
    asked.insert(bank_->questions[static_cast<size_t>(item.question)].sameness);
  std::vector<int> clean;
  std::vector<int> others;
  for (int ticket : bank_->fullTickets()) {
    if (ticket == except) continue;
    others.push_back(ticket);
    bool repeats = false;
    for (int n = 1; n <= kBlockSize && !repeats; ++n)
      repeats = asked.contains(
          bank_->questions[static_cast<size_t>(bank_->at(ticket, block * kBlockSize + n))]
              .sameness);
    if (!repeats) clean.push_back(ticket);
  }
  const std::vector<int>& from = clean.empty() ? others : clean;
  return from[static_cast<size_t>(random_(static_cast<int>(from.size())))];
}

void ExamSession::appendBlock(int ticket, int block, bool added) {
  for (int n = 1; n <= kBlockSize; ++n) {
    const int item = static_cast<int>(items_.size());
    ExamItem drawn;
    drawn.question = bank_->at(ticket, block * kBlockSize + n);
    drawn.block = block;
    drawn.added = added;
    items_.push_back(drawn);
    queue_.push_back(item);
  }
}

// One added block for each main block with one mistake, five minutes each,
// the clock starting now.
void ExamSession::beginAddedPart(const QDateTime& now) {
  for (int block = 0; block < kExamBlocks; ++block) {
    if (!judgement_.needsAddedBlock[static_cast<size_t>(block)]) continue;
    appendBlock(drawTicket(block, blockTickets_[static_cast<size_t>(block)]), block, true);
    ++addedBlocks_;
  }
  partStart_ = now;
  partMinutes_ = kAddedMinutes * addedBlocks_;
}

ExamPart ExamSession::part() const {
  if (finished()) return ExamPart::Over;
  return addedBlocks_ > 0 ? ExamPart::Added : ExamPart::Main;
}

ExamTally ExamSession::tally() const {
  ExamTally tally;
  tally.addedDrawn = addedBlocks_ > 0;
  tally.unanswered = static_cast<int>(queue_.size());
  for (const ExamItem& item : items_) {
    const size_t block = static_cast<size_t>(item.block);
    if (item.added) {
      tally.addedWrong += wrong(item);
      tally.addedTimedOut += item.timedOut;
    } else {
      tally.mainWrong[block] += wrong(item);
      tally.mainTimedOut[block] += item.timedOut;
    }
  }
  return tally;
}

void ExamSession::judge(const QDateTime& now) {
  judgement_ = JudgeExam(tally());
  if (finished()) {
    end_ = std::min(now, deadline());
    queue_.clear();
    return;
  }
  if (queue_.empty()) beginAddedPart(now);
}

bool ExamSession::answer(int choice, const QDateTime& now) {
  if (finished()) return false;
  if (now >= deadline()) {
    tick(now);
    return false;
  }
  const int item = current();
  if (choice < 1 || choice > questionOf(item).answers.size()) return false;
  items_[static_cast<size_t>(item)].answer = choice;
  queue_.erase(queue_.begin());
  judge(now);
  return true;
}

void ExamSession::skip() {
  if (finished() || queue_.size() < 2) return;
  items_[static_cast<size_t>(queue_.front())].skipped = true;
  std::rotate(queue_.begin(), queue_.begin() + 1, queue_.end());
}

bool ExamSession::open(int item) {
  const auto at = std::find(queue_.begin(), queue_.end(), item);
  if (at == queue_.end() || at == queue_.begin() || !items_[static_cast<size_t>(item)].skipped)
    return false;
  // The question left for it is a skipped one too.
  items_[static_cast<size_t>(queue_.front())].skipped = true;
  queue_.erase(at);
  queue_.insert(queue_.begin(), item);
  return true;
}

void ExamSession::tick(const QDateTime& now) {
  if (finished() || now < deadline()) return;
  for (int item : queue_) items_[static_cast<size_t>(item)].timedOut = true;
  queue_.clear();
  judge(now);
}

void ExamSession::interrupt(const QDateTime& now) {
  tick(now);
  if (finished()) return;
  judgement_.verdict = ExamVerdict::Failed;
  judgement_.reason = ExamReason::Interrupted;
  end_ = now;
  queue_.clear();
}

int ExamSession::secondsLeft(const QDateTime& now) const {
  if (finished()) return 0;
  return static_cast<int>(
      std::max<qint64>(0, (deadline().toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000));
}

int ExamSession::secondsUsed(const QDateTime& now) const {
  return static_cast<int>(start_.secsTo(finished() ? end_ : now));
}

int ExamSession::counted() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const ExamItem& item) {
    return item.answer != 0 || item.timedOut;
  }));
}

std::vector<int> ExamSession::mistakes() const {
  std::vector<int> found;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    if (wrong(items_[static_cast<size_t>(i)]) || items_[static_cast<size_t>(i)].timedOut)
      found.push_back(i);
  return found;
}

}  // namespace tickets
