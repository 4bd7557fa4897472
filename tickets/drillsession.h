#pragma once
// A drill over a fixed list of questions (a ticket, a topic, the whole bank
// or a learner's mistakes): each answer is judged at once, and the end
// counts the mistakes. Pure: no widgets.

#include "tickets/ticketbank.h"

#include <algorithm>
#include <vector>

namespace tickets {

// A question of the day's review answered wrong comes back after this many
// others (the relearning step), at most this many times in one drill.
inline constexpr int kRelearningGap = 3;
inline constexpr int kRelearningReturns = 2;

class DrillSession {
 public:
  DrillSession(const TicketBank& bank, std::vector<int> questions)
      : bank_(&bank), questions_(std::move(questions)), answers_(questions_.size(), 0) {}

  int size() const { return static_cast<int>(questions_.size()); }
  int question(int position) const { return questions_[static_cast<size_t>(position)]; }
  int answerAt(int position) const { return answers_[static_cast<size_t>(position)]; }
  bool answered(int position) const { return answerAt(position) != 0; }
  bool rightAt(int position) const {
    return answered(position) &&
           answerAt(position) == bank_->questions[static_cast<size_t>(question(position))].right;
  }

  int current() const { return current_; }
  bool finished() const { return current_ >= size(); }
  // Records the answer of the current question; false when it is already
  // answered or the choice is no answer of it.
  bool answer(int choice) {
    if (finished() || answered(current_)) return false;
    const auto& q = bank_->questions[static_cast<size_t>(question(current_))];
    if (choice < 1 || choice > q.answers.size()) return false;
    answers_[static_cast<size_t>(current_)] = choice;
    return true;
  }
  // Goes on from `position`, as a run that resumes does.
  void startAt(int position) { current_ = std::clamp(position, 0, size()); }
  // Goes on to the next question (the end after the last).
  void next() {
    if (!finished()) ++current_;
  }

  // Asks the question at `position` once more, `gap` questions later (at the
  // end when fewer are left); false when it has come back `kRelearningReturns`
  // times already.
  bool askAgain(int position, int gap = kRelearningGap) {
    if (position < 0 || position >= size()) return false;
    const int q = question(position);
    if (std::count(questions_.begin(), questions_.end(), q) > kRelearningReturns) return false;
    const auto at = static_cast<std::ptrdiff_t>(std::min(position + 1 + gap, size()));
    questions_.insert(questions_.begin() + at, q);
    answers_.insert(answers_.begin() + at, 0);
    return true;
  }

  std::vector<int> mistakes() const {
    std::vector<int> found;
    for (int p = 0; p < size(); ++p)
      if (answered(p) && !rightAt(p)) found.push_back(p);
    return found;
  }

 private:
  const TicketBank* bank_;
  std::vector<int> questions_;
  std::vector<int> answers_;
  int current_ = 0;
};

}  // namespace tickets
