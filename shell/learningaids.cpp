#include "shell/learningaids.h"

#include "learning/firstanswers.h"
#include "learning/hardestquestions.h"
#include "learning/learningstore.h"
#include "learning/passchance.h"
#include "learning/topicorder.h"
#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "progress/progresshub.h"
#include "tickets/sharedbank.h"

#include <QHash>

namespace {

QDate Today() { return platform::current().localTime().date(); }

}  // namespace

bool LearningAids::follow() {
  const auto& learner = progress_.learner();
  if (!learner) {
    following_.clear();
    stars_.reset();
    run_.reset();
    memories_.reset();
    classAnswers_.reset();
    runOfSessionOnly_ = false;
    return false;
  }
  const QString key = QStringLiteral("%1/%2").arg(learner->id).arg(learner->number);
  if (key != following_) {
    following_ = key;
    stars_.reset();
    run_.reset();
    memories_.reset();
    classAnswers_.reset();
    runOfSessionOnly_ = false;
  }
  return true;
}

template <typename Query, typename Result>
Result LearningAids::read(Query query, Result fallback, bool* away) {
  if (!follow()) return fallback;
  progress::ProgressStore* store = progress_.store();
  if (!store || !store->canRead() || progress_.learner()->id == 0) return fallback;
  // These tables are read from the store itself: what is still queued is
  // written first (a matter of a few answers at most).
  Result result = fallback;
  try {
    const bool fromStore = store->readTables(
        [&](const QSqlDatabase& db) { result = query(db, progress_.learner()->id); });
    if (away) *away = !fromStore;
  } catch (const platform::ContentError&) {
    return fallback;
  }
  return result;
}

QStringList LearningAids::dueToday() {
  if (!follow()) return {};
  if (!memories_)
    memories_ = read(
        [this](const QSqlDatabase& db, int learner) {
          // The store keeps no flag of its own for a question being relearnt:
          // its latest answer was wrong.
          QSet<QString> wrong;
          for (const learning::LatestAnswer& latest : learning::LatestAnswers(db, learner))
            if (!latest.right) wrong.insert(latest.question);
          QHash<QString, learning::QuestionMemory> memories;
          weights_ = learning::WeightsFor(db, learner).value_or(learning::fsrs::kDefaultWeights);
          for (learning::QuestionMemory& m : learning::MemoriesOf(db, learner)) {
            m.relearning = wrong.contains(m.question);
            memories.insert(m.question, m);
          }
          return std::optional(memories);
        },
        std::optional<QHash<QString, learning::QuestionMemory>>());
  if (!memories_) return {};
  return learning::DueQuestions({memories_->begin(), memories_->end()}, Today(),
                                {weights_, retention_});
}

void LearningAids::setRetention(double retention) {
  retention_ = std::clamp(retention, learning::fsrs::kMinRetention, learning::fsrs::kMaxRetention);
}

void LearningAids::answerGiven(const TicketAnswerEvent& answer) {
  if (!follow()) return;
  if (classAnswers_ && classBank_)
    if (const int q = classBank_->indexOf(answer.questionId); q >= 0 && !ownFirsts_.contains(q)) {
      if (classAnswers_->learner < 0) classAnswers_->learner = classAnswers_->learners++;
      classAnswers_->answers.push_back({classAnswers_->learner, q, answer.right});
      ownFirsts_.insert(q);
    }
  // Before the first read there is nothing to move: that read holds it.
  if (!memories_) return;
  const auto found = memories_->constFind(answer.questionId);
  std::optional<learning::QuestionMemory> before;
  if (found != memories_->constEnd()) before = *found;
  memories_->insert(answer.questionId, learning::Remember(before, answer.questionId, answer.right,
                                                          answer.time.date(), weights_));
}

QStringList LearningAids::starred() {
  if (!follow()) return {};
  if (!stars_) {
    const QStringList stored = read(learning::StarredOf, QStringList());
    stars_ = QSet<QString>(stored.begin(), stored.end());
  }
  // In the order starred where the store has it; the rest of this session after.
  QStringList ids = read(learning::StarredOf, QStringList());
  for (const QString& id : *stars_)
    if (!ids.contains(id)) ids << id;
  ids.erase(std::remove_if(ids.begin(), ids.end(),
                           [this](const QString& id) { return !stars_->contains(id); }),
            ids.end());
  return ids;
}

std::vector<learning::HardQuestion> LearningAids::hardestForAll() {
  return read(learning::HardestForAll, std::vector<learning::HardQuestion>());
}

std::vector<learning::HardQuestion> LearningAids::hardestOwn() {
  return read(learning::HardestOf, std::vector<learning::HardQuestion>());
}

std::optional<learning::PassEstimate> LearningAids::passChance(progress::ProgressStore& store,
                                                               int learner) {
  try {
    const std::shared_ptr<const tickets::TicketBank> bank = tickets::SharedTicketBank(ProgramDir());
    std::vector<learning::QuestionMemory> memories;
    learning::ClassAnswers answers;
    // The learner logged in keeps the class's answers for the session.
    const bool own = follow() && progress_.learner()->id == learner;
    if (classBank_ != bank) classAnswers_.reset();  // its indices are another bank's
    learning::fsrs::Weights weights = learning::fsrs::kDefaultWeights;
    store.readTables([&](const QSqlDatabase& db) {
      memories = learning::MemoriesOf(db, learner);
      weights = learning::WeightsFor(db, learner).value_or(learning::fsrs::kDefaultWeights);
      if (!own || !classAnswers_) answers = learning::FirstAnswersOf(db, *bank, learner);
    });
    if (own) {
      if (!classAnswers_) {
        classAnswers_ = answers;
        ownFirsts_.clear();
        for (const learning::FirstAnswer& a : answers.answers)
          if (a.learner == answers.learner) ownFirsts_.insert(a.question);
        classBank_ = bank;
      }
      answers = *classAnswers_;
    }
    const learning::AbilityModel model = learning::FitAbilityModel(
        answers.answers, answers.learners, static_cast<int>(bank->questions.size()));
    const learning::Estimate ability = answers.learner >= 0
                                           ? model.abilities[static_cast<size_t>(answers.learner)]
                                           : model.unknownAbility();
    if (!odds_ || oddsBank_ != bank) {
      odds_ = std::make_shared<const learning::ExamOdds>(*bank);
      oddsBank_ = bank;
    }
    return learning::EstimatePass(*odds_, *bank, model, ability, memories, Today(), weights);
  } catch (const platform::ContentError&) {
    return std::nullopt;
  }
}

bool LearningAids::isStarred(const QString& question) {
  if (!follow()) return false;
  if (!stars_) starred();
  return stars_ && stars_->contains(question);
}

void LearningAids::setStarred(const QString& question, bool starred) {
  if (!follow()) return;
  if (!stars_) this->starred();
  if (starred)
    stars_->insert(question);
  else
    stars_->remove(question);
  if (progress_.recording() && progress_.learner()->id != 0)
    progress_.store()->recordStar(progress_.learner()->id, question, starred,
                                  platform::current().localTime());
}

MarathonRun LearningAids::runOf(const tickets::TicketBank& bank) const {
  MarathonRun run;
  for (const QString& id : run_->order) run.order.push_back(bank.indexOf(id));
  run.position = run_->position;
  run.mistakes = run_->mistakes;
  return run;
}

MarathonRun LearningAids::resumeMarathon(const tickets::TicketBank& bank) {
  if (!follow()) return {};
  bool away = false;
  if (!run_)
    run_ =
        read([](const QSqlDatabase& db, int learner) { return learning::MarathonOf(db, learner); },
             std::optional<learning::MarathonState>(), &away);
  if (run_ && learning::FitsBank(*run_, bank)) return runOf(bank);
  // With the classroom server out of reach its run is unknown: a new one
  // stays with the session rather than overwrite it.
  return beginRun(bank, away);
}

MarathonRun LearningAids::restartMarathon(const tickets::TicketBank& bank) {
  if (!follow()) return {};
  return beginRun(bank, false);
}

MarathonRun LearningAids::beginRun(const tickets::TicketBank& bank, bool sessionOnly) {
  const auto seed = static_cast<std::uint64_t>(platform::current().localTime().toMSecsSinceEpoch());
  run_ = learning::MarathonState{learning::ShuffledOrder(bank, seed), 0, 0};
  runOfSessionOnly_ = sessionOnly;
  if (keepsRun()) progress_.store()->recordMarathon(progress_.learner()->id, *run_);
  return runOf(bank);
}

bool LearningAids::keepsRun() const {
  return progress_.recording() && progress_.learner()->id != 0 && !runOfSessionOnly_;
}

void LearningAids::marathonProgressed(int position, int mistakes) {
  if (!follow() || !run_) return;
  run_->position = position;
  run_->mistakes = mistakes;
  if (keepsRun())
    progress_.store()->recordMarathonPlace(progress_.learner()->id, position, mistakes);
}

std::vector<TopicRow> LearningAids::topicRows(const tickets::TicketBank& bank) {
  const std::vector<learning::LatestAnswer> latest =
      read(learning::LatestAnswers, std::vector<learning::LatestAnswer>());
  QHash<QString, bool> rightById;
  for (const learning::LatestAnswer& answer : latest)
    rightById.insert(answer.question, answer.right);
  std::vector<TopicRow> rows;
  for (const auto& [topic, count] : learning::TopicsInRulesOrder(bank)) {
    learning::TopicCoverage coverage{0, count, 0};
    for (int q : bank.topicQuestions(topic)) {
      const auto found = rightById.constFind(bank.questions[static_cast<size_t>(q)].id);
      if (found == rightById.constEnd()) continue;
      ++coverage.answered;
      if (*found) ++coverage.right;
    }
    rows.push_back({topic, QStringLiteral("%1 (%2)").arg(topic, learning::CoverageText(coverage))});
  }
  return rows;
}

void LearningAids::searchRequested() {
  if (openSearch_) openSearch_();
}
