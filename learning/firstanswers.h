#pragma once
// The installation's first answers, as the ability model takes them: each
// learner's first answer to each question of the bank, every learner but
// the administrator (whose tries say little of a learner's) and the one the
// figure is for. Throws platform::ContentError naming the database when it
// cannot be read.

#include "learning/abilitymodel.h"
#include "tickets/ticketbank.h"

#include <QSqlDatabase>

#include <vector>

namespace learning {

struct ClassAnswers {
  std::vector<FirstAnswer> answers;  // questions by bank index
  int learners = 0;                  // dense indices 0..learners-1
  int learner = -1;                  // the index of the one asked for; -1 without answers
  std::vector<int> ids;              // the registration of each index
};

ClassAnswers FirstAnswersOf(const QSqlDatabase& db, const tickets::TicketBank& bank, int learner);

}  // namespace learning
