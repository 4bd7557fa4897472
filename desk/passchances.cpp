/*
 * Estimates each learner's chance from a model fitted once to the first answers of the class. Only
 * the memories are read learner by learner.
 */
#include "desk/passchances.h"

#include "learning/abilitymodel.h"
#include "learning/firstanswers.h"
#include "learning/learningstore.h"
#include "learning/passchance.h"

namespace desk {

std::map<int, double> PassChances(const QSqlDatabase& db, const tickets::TicketBank& bank,
                                  const std::vector<int>& learners, const QDate& today) {
  std::map<int, double> chances;
  const learning::ExamOdds odds(bank);
  // The check for no learners also guards front() below, which needs at least one.
  if (!odds.possible() || learners.empty()) return chances;
  // Every learner but the administrator: the same answers whoever asks.
  const learning::ClassAnswers answers = learning::FirstAnswersOf(db, bank, learners.front());
  const learning::AbilityModel model = learning::FitAbilityModel(
      answers.answers, answers.learners, static_cast<int>(bank.questions.size()));
  // The fitted abilities stand in the same order as answers.ids, so an id's place there is its
  // index in model.abilities.
  std::map<int, size_t> indexOf;
  for (size_t i = 0; i < answers.ids.size(); ++i) indexOf[answers.ids[i]] = i;
  for (int learner : learners) {
    const auto found = indexOf.find(learner);
    // A learner without first answers is not in the index and gets the model's ability for an
    // unknown learner, so each one asked for still gets a chance.
    const learning::Estimate ability =
        found != indexOf.end() ? model.abilities[found->second] : model.unknownAbility();
    chances[learner] =
        learning::EstimatePass(odds, bank, model, ability, learning::MemoriesOf(db, learner), today)
            .chance;
  }
  return chances;
}

}  // namespace desk
