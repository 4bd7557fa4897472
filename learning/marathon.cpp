#include "learning/marathon.h"

#include <QSet>

#include <algorithm>
#include <random>

namespace learning {

QStringList ShuffledOrder(const tickets::TicketBank& bank, std::uint64_t seed) {
  QStringList ids;
  ids.reserve(static_cast<qsizetype>(bank.questions.size()));
  for (const tickets::TicketQuestion& q : bank.questions) ids.push_back(q.id);
  std::mt19937_64 random(seed);
  std::shuffle(ids.begin(), ids.end(), random);
  return ids;
}

bool FitsBank(const MarathonState& state, const tickets::TicketBank& bank) {
  if (state.order.size() != static_cast<qsizetype>(bank.questions.size())) return false;
  if (state.position < 0 || state.position >= state.order.size() || state.mistakes < 0)
    return false;
  QSet<QString> seen;
  for (const QString& id : state.order) {
    if (bank.indexOf(id) < 0 || seen.contains(id)) return false;
    seen.insert(id);
  }
  return true;
}

}  // namespace learning
