#pragma once
// "Все вопросы подряд" that resumes: one shuffled order of the whole bank
// per registration, where the learner stands in it and how many mistakes
// the run holds so far. Pure: no widgets, no database.

#include "tickets/ticketbank.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace learning {

struct MarathonState {
  QStringList order;  // question ids
  int position = 0;   // the question to answer next, 0-based
  int mistakes = 0;
};

// Every question of the bank once, shuffled by `seed`.
QStringList ShuffledOrder(const tickets::TicketBank& bank, std::uint64_t seed);

// True when a saved run still fits the bank: the same ids, each once, and a
// position inside it. A bank imported anew starts a new run.
bool FitsBank(const MarathonState& state, const tickets::TicketBank& bank);

}  // namespace learning
