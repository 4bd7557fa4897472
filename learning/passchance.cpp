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

std::vector<double> RecallByEndOf(const tickets::TicketBank& bank,
                                  const std::vector<QuestionMemory>& memories, const QDate& today) {
  std::vector<double> recall(bank.questions.size(), kUnansweredRecall);
  const QDate endOfDay = today.addDays(1);
  for (const QuestionMemory& memory : memories)
    if (const int q = bank.indexOf(memory.question); q >= 0)
      recall[static_cast<size_t>(q)] = RecallOn(memory, endOfDay);
  return recall;
}

QString PassChanceExplanation() {
  return QStringLiteral(
             "Вероятность вычислена точно по правилам экзамена, без розыгрыша: четыре блока "
             "по пять вопросов из случайных билетов; одна ошибка в блоке добавляет пять "
             "вопросов того же блока другого билета, в которых ошибаться нельзя; две ошибки "
             "в одном блоке или три ошибки всего означают провал. Для каждого вопроса взята "
             "вероятность вспомнить ответ к концу сегодняшнего дня по модели памяти FSRS-5; "
             "вопрос, на который вы еще не отвечали, считается известным с вероятностью %1 %. "
             "Время экзамена не учитывается.")
      .arg(qRound(kUnansweredRecall * 100));
}

}  // namespace learning
