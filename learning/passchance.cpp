#include "learning/passchance.h"

#include "tickets/examrules.h"

#include <QSet>

#include <array>

namespace learning {

namespace {

using Block = std::array<int, tickets::kBlockSize>;  // question indices

Block BlockOf(const tickets::TicketBank& bank, int ticket, int block) {
  Block questions{};
  for (int n = 0; n < tickets::kBlockSize; ++n)
    questions[static_cast<size_t>(n)] = bank.at(ticket, block * tickets::kBlockSize + n + 1);
  return questions;
}

struct BlockOdds {
  double none = 1.0;  // no mistake
  double one = 0.0;   // exactly one mistake
};

BlockOdds OddsOf(const Block& block, const std::vector<double>& recall) {
  // Adds the questions one at a time: P(0) and P(1) mistakes so far.
  BlockOdds odds;
  for (int q : block) {
    const double p = recall[static_cast<size_t>(q)];
    odds.one = odds.one * p + odds.none * (1 - p);
    odds.none *= p;
  }
  return odds;
}

bool SharesQuestion(const tickets::TicketBank& bank, const Block& a, const Block& b) {
  QSet<QString> asked;
  for (int q : a) asked.insert(bank.questions[static_cast<size_t>(q)].sameness);
  for (int q : b)
    if (asked.contains(bank.questions[static_cast<size_t>(q)].sameness)) return true;
  return false;
}

// For one block position: the chance of no mistake, and of exactly one
// mistake followed by a clean added block, over the ticket drawn.
BlockOdds BlockPositionOdds(const tickets::TicketBank& bank, const std::vector<int>& full,
                            int block, const std::vector<double>& recall) {
  std::vector<Block> blocks;
  std::vector<BlockOdds> odds;
  for (int ticket : full) {
    blocks.push_back(BlockOf(bank, ticket, block));
    odds.push_back(OddsOf(blocks.back(), recall));
  }
  BlockOdds result{0.0, 0.0};
  const double share = 1.0 / static_cast<double>(full.size());
  for (size_t main = 0; main < full.size(); ++main) {
    double clean = 0, others = 0;
    int cleanCount = 0, otherCount = 0;
    for (size_t added = 0; added < full.size(); ++added) {
      if (added == main) continue;
      others += odds[added].none;
      ++otherCount;
      if (SharesQuestion(bank, blocks[main], blocks[added])) continue;
      clean += odds[added].none;
      ++cleanCount;
    }
    const double addedRight = cleanCount ? clean / cleanCount : others / otherCount;
    result.none += share * odds[main].none;
    result.one += share * odds[main].one * addedRight;
  }
  return result;
}

}  // namespace

double ExamPassChance(const tickets::TicketBank& bank, const std::vector<double>& recall) {
  const std::vector<int> full = bank.fullTickets();
  if (full.size() < 2 || recall.size() != bank.questions.size()) return 0.0;
  // The blocks are drawn independently: multiply their polynomials in x
  // (x counting the blocks with one mistake) and keep up to x², as a third
  // such block fails.
  std::array<double, 3> ways = {1.0, 0.0, 0.0};
  for (int block = 0; block < tickets::kExamBlocks; ++block) {
    const BlockOdds odds = BlockPositionOdds(bank, full, block, recall);
    ways = {ways[0] * odds.none, ways[1] * odds.none + ways[0] * odds.one,
            ways[2] * odds.none + ways[1] * odds.one};
  }
  return ways[0] + ways[1] + ways[2];
}

}  // namespace learning
