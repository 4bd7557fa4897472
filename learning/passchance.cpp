#include "learning/passchance.h"

#include "learning/topicorder.h"
#include "tickets/examrules.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace learning {

namespace {

static_assert(tickets::kBlockSize == 5);

struct BlockOdds {
  double none = 1.0;  // no mistake
  double one = 0.0;   // exactly one mistake
};

BlockOdds OddsOf(const std::array<int, 5>& block, const std::vector<double>& recall) {
  // Adds the questions one at a time: P(0) and P(1) mistakes so far.
  BlockOdds odds;
  for (int q : block) {
    const double p = recall[static_cast<size_t>(q)];
    odds.one = odds.one * p + odds.none * (1 - p);
    odds.none *= p;
  }
  return odds;
}

// The probabilists' Gauss–Hermite rule of seven points: E f(X), X ~ N(0, 1).
constexpr std::array<double, 7> kNodes = {
    -3.7504397177257425, -2.3667594107345415, -1.1544053947399682, 0.0,
    1.1544053947399682,  2.3667594107345415,  3.7504397177257425};
constexpr std::array<double, 7> kWeights = {
    0.0005482688559722184, 0.030757123967586496, 0.24012317860501275,  0.45714285714285713,
    0.24012317860501275,   0.030757123967586496, 0.0005482688559722184};

QString QuestionsWord(int n) {
  const int lastTwo = n % 100, last = n % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return QStringLiteral("вопросов");
  if (last == 1) return QStringLiteral("вопрос");
  if (last >= 2 && last <= 4) return QStringLiteral("вопроса");
  return QStringLiteral("вопросов");
}

}  // namespace

ExamOdds::ExamOdds(const tickets::TicketBank& bank) : questions_(bank.questions.size()) {
  const std::vector<int> full = bank.fullTickets();
  possible_ = full.size() >= 2;
  if (!possible_) return;
  positions_.resize(tickets::kExamBlocks);
  for (int block = 0; block < tickets::kExamBlocks; ++block) {
    Position& position = positions_[static_cast<size_t>(block)];
    std::vector<QSet<QString>> asked;
    for (int ticket : full) {
      std::array<int, 5> questions{};
      QSet<QString> same;
      for (int n = 0; n < tickets::kBlockSize; ++n) {
        questions[static_cast<size_t>(n)] = bank.at(ticket, block * tickets::kBlockSize + n + 1);
        same.insert(
            bank.questions[static_cast<size_t>(questions[static_cast<size_t>(n)])].sameness);
      }
      position.blocks.push_back(questions);
      asked.push_back(same);
    }
    for (size_t main = 0; main < full.size(); ++main) {
      std::vector<size_t> clean, others;
      for (size_t added = 0; added < full.size(); ++added) {
        if (added == main) continue;
        others.push_back(added);
        if (!asked[main].intersects(asked[added])) clean.push_back(added);
      }
      position.addedFrom.push_back(clean.empty() ? others : clean);
    }
  }
}

double ExamOdds::passChance(const std::vector<double>& recall) const {
  if (!possible_ || recall.size() != questions_) return 0.0;
  // The blocks are drawn independently: multiply their polynomials in x
  // (x counting the blocks with one mistake) and keep up to x², as a third
  // such block fails.
  std::array<double, 3> ways = {1.0, 0.0, 0.0};
  std::vector<BlockOdds> odds;
  for (const Position& position : positions_) {
    odds.clear();
    for (const auto& block : position.blocks) odds.push_back(OddsOf(block, recall));
    BlockOdds result{0.0, 0.0};
    const double share = 1.0 / static_cast<double>(odds.size());
    for (size_t main = 0; main < odds.size(); ++main) {
      double clean = 0.0;
      for (size_t added : position.addedFrom[main]) clean += odds[added].none;
      const double addedRight = clean / static_cast<double>(position.addedFrom[main].size());
      result.none += share * odds[main].none;
      result.one += share * odds[main].one * addedRight;
    }
    ways = {ways[0] * result.none, ways[1] * result.none + ways[0] * result.one,
            ways[2] * result.none + ways[1] * result.one};
  }
  return ways[0] + ways[1] + ways[2];
}

double ExamPassChance(const tickets::TicketBank& bank, const std::vector<double>& recall) {
  return ExamOdds(bank).passChance(recall);
}

QString PassHint::text() const {
  if (topic.isEmpty()) return QStringLiteral("Новые вопросы: ответьте ещё на %1").arg(questions);
  return QStringLiteral("Повторите %1 %2 темы «%3»")
      .arg(questions)
      .arg(QuestionsWord(questions), topic);
}

PassEstimate EstimatePass(const ExamOdds& odds, const tickets::TicketBank& bank,
                          const AbilityModel& model, const Estimate& ability,
                          const std::vector<QuestionMemory>& memories, const QDate& today,
                          const fsrs::Weights& weights) {
  PassEstimate estimate;
  if (!odds.possible()) return estimate;
  const size_t count = bank.questions.size();
  const QDate endOfDay = today.addDays(1);
  // What is known of each answered question, and what a review now would
  // make of it by the end of the day (right with the chance it has now).
  std::vector<const QuestionMemory*> memoryOf(count, nullptr);
  for (const QuestionMemory& m : memories)
    if (const int q = bank.indexOf(m.question); q >= 0) memoryOf[static_cast<size_t>(q)] = &m;
  std::vector<double> known(count, 0.0), reviewed(count, 0.0);
  std::vector<int> unseen;
  for (size_t q = 0; q < count; ++q) {
    const QuestionMemory* m = memoryOf[q];
    if (!m) {
      unseen.push_back(static_cast<int>(q));
      continue;
    }
    known[q] = RecallOn(*m, endOfDay, weights);
    const double right =
        RecallOn(Remember(*m, m->question, true, today, weights), endOfDay, weights);
    const double wrong =
        RecallOn(Remember(*m, m->question, false, today, weights), endOfDay, weights);
    const double now = RecallOn(*m, today, weights);
    reviewed[q] = now * right + (1 - now) * wrong;
  }
  const double firstRight =
      RecallOn(Remember(std::nullopt, {}, true, today, weights), endOfDay, weights);
  const double firstWrong =
      RecallOn(Remember(std::nullopt, {}, false, today, weights), endOfDay, weights);

  // Each quadrature point of the learner's ability gives every unseen
  // question its own chance; the figure is their weighted sum.
  struct Point {
    double weight;
    std::vector<double> recall;
  };
  std::vector<Point> points;
  const double spread = std::sqrt(std::max(0.0, ability.variance));
  for (size_t k = 0; k < kNodes.size(); ++k) {
    Point point{kWeights[k], known};
    for (int q : unseen)
      point.recall[static_cast<size_t>(q)] = model.chance(ability.value + spread * kNodes[k], q);
    points.push_back(std::move(point));
  }
  const auto chanceWith = [&](const std::vector<int>& changed, bool firstTry) {
    double chance = 0.0;
    for (const Point& point : points) {
      std::vector<double> recall = point.recall;
      for (int q : changed) {
        double& r = recall[static_cast<size_t>(q)];
        // Meeting a question makes it no less known than its chance at the
        // first try said.
        r = firstTry ? std::max(r, r * firstRight + (1 - r) * firstWrong)
                     : reviewed[static_cast<size_t>(q)];
      }
      chance += point.weight * odds.passChance(recall);
    }
    return chance;
  };
  estimate.chance = chanceWith({}, false);

  std::vector<PassHint> hints;
  if (!unseen.empty())
    hints.push_back(
        {QString(), static_cast<int>(unseen.size()), chanceWith(unseen, true) - estimate.chance});
  for (const auto& [topic, size] : TopicsInRulesOrder(bank)) {
    std::vector<int> weak;
    for (int q : bank.topicQuestions(topic))
      if (memoryOf[static_cast<size_t>(q)] &&
          known[static_cast<size_t>(q)] < fsrs::kDefaultRetention &&
          reviewed[static_cast<size_t>(q)] > known[static_cast<size_t>(q)])
        weak.push_back(q);
    if (!weak.empty())
      hints.push_back(
          {topic, static_cast<int>(weak.size()), chanceWith(weak, false) - estimate.chance});
  }
  std::stable_sort(hints.begin(), hints.end(),
                   [](const PassHint& a, const PassHint& b) { return a.gain > b.gain; });
  for (const PassHint& hint : hints)
    if (hint.gain >= kHintGain && static_cast<int>(estimate.hints.size()) < kMaxHints)
      estimate.hints.push_back(hint);
  return estimate;
}

QString PassChanceExplanation() {
  return QStringLiteral(
      "Экзамен считается по его правилам: четыре блока по пять вопросов из случайных "
      "билетов; одна ошибка в блоке добавляет пять вопросов, в которых ошибаться нельзя; "
      "две ошибки в одном блоке или три ошибки всего — экзамен не сдан. Для вопросов, "
      "на которые вы уже отвечали, взято, насколько вы их помните к концу дня. Для "
      "остальных — как часто вы отвечаете верно с первого раза и насколько трудны эти "
      "вопросы для учеников на этом компьютере. Время экзамена не учитывается.");
}

}  // namespace learning
