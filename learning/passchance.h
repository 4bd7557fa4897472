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
// official bank has only a handful of. Pure: no widgets.

#include "learning/memoryplan.h"
#include "tickets/ticketbank.h"

#include <QDate>

#include <vector>

namespace learning {

// The chance counted for a question the learner has never answered.
inline constexpr double kUnansweredRecall = 0.5;

// `recall` holds a chance per question of the bank (its index). 0 when the
// bank has fewer than two full tickets, as no exam can be held.
double ExamPassChance(const tickets::TicketBank& bank, const std::vector<double>& recall);

// Each question's chance of recall by the end of `today` (a day after it,
// so that an answer given today is not counted as certain), from the
// learner's memories; kUnansweredRecall for a question never answered.
std::vector<double> RecallByEndOf(const tickets::TicketBank& bank,
                                  const std::vector<QuestionMemory>& memories, const QDate& today);

// What the statistics window says about the figure.
QString PassChanceExplanation();

}  // namespace learning
