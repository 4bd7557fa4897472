#pragma once
// The chance of passing the exam today, computed exactly over the exam's
// rules (tickets/examrules.h) rather than by sampling: each of the four
// blocks is that block of a full ticket drawn at random; one mistake in a
// block adds the same block of another ticket, which must be answered
// without a mistake; two mistakes in one block or three in the main blocks
// fail. Each question is taken to be answered right with its own chance,
// independently of the others. The time limit is left out.
//
// The added block comes from the other full tickets whose same block holds
// no question of the main block (any other ticket when none is left); a
// repeat of a question from another block is not looked at, a case the
// official bank has only a handful of.
//
// A question the learner has answered counts with its chance of recall by
// the end of the day (the memory model); one never answered with the
// chance of a right first try (learning/abilitymodel.h) at the learner's
// ability, averaged over how unsure that ability still is. Pure: no widgets.

#include "learning/abilitymodel.h"
#include "learning/memoryplan.h"
#include "tickets/ticketbank.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace learning {

// The exam's draw over one bank, worked out once.
class ExamOdds {
 public:
  explicit ExamOdds(const tickets::TicketBank& bank);
  // False when the bank has fewer than two full tickets: no exam can be held.
  bool possible() const { return possible_; }
  // `recall` holds a chance per question of the bank (its index); 0 when no
  // exam is possible or the sizes differ.
  double passChance(const std::vector<double>& recall) const;

 private:
  struct Position {
    std::vector<std::array<int, 5>> blocks;  // per full ticket
    std::vector<std::vector<size_t>>
        addedFrom;  // per full ticket: where its added block comes from
  };
  bool possible_ = false;
  size_t questions_ = 0;
  std::vector<Position> positions_;
};

double ExamPassChance(const tickets::TicketBank& bank, const std::vector<double>& recall);

// What would raise the chance most: answering the questions not yet seen,
// or going over the weak questions of one topic.
struct PassHint {
  QString topic;  // empty: the questions never answered
  int questions = 0;
  double gain = 0.0;
  QString text() const;
};

struct PassEstimate {
  double chance = 0.0;
  std::vector<PassHint> hints;  // the best first, each worth at least kHintGain
};

// A hint worth giving raises the chance by at least this.
inline constexpr double kHintGain = 0.005;
inline constexpr int kMaxHints = 2;

// The learner's estimate: `ability` from the fit (AbilityModel::unknownAbility
// for a learner without answers), his memories, the day, and the memory
// model's weights the memories were written with.
PassEstimate EstimatePass(const ExamOdds& odds, const tickets::TicketBank& bank,
                          const AbilityModel& model, const Estimate& ability,
                          const std::vector<QuestionMemory>& memories, const QDate& today,
                          const fsrs::Weights& weights = fsrs::kDefaultWeights);

// What the statistics window says about the figure.
QString PassChanceExplanation();

}  // namespace learning
