#pragma once
// The chance of passing the exam today of many learners at once, as "Моя
// статистика" gives each (learning/passchance.h): the class's first answers
// are read and the ability model fitted once, then each learner's memories
// are read and his chance worked out. A learner the model has no first
// answer of counts at the class's unknown ability. No widgets.

#include "tickets/ticketbank.h"

#include <QDate>
#include <QSqlDatabase>

#include <map>
#include <vector>

namespace desk {

// Throws platform::ContentError when the tables cannot be read; empty when
// the bank holds no exam.
std::map<int, double> PassChances(const QSqlDatabase& db, const tickets::TicketBank& bank,
                                  const std::vector<int>& learners, const QDate& today);

}  // namespace desk
