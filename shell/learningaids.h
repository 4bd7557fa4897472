#pragma once
// The learning aids as the main window uses them: what the learner logged in
// has starred, his marathon run, the questions due for review, the hardest
// questions and the chance of passing, read from and written to the
// progress store (through ProgressHub, the one writer). Nothing is shown or
// kept for anyone but the learner logged in.

#include "learning/firstanswers.h"
#include "learning/hardestquestions.h"
#include "learning/marathon.h"
#include "learning/passchance.h"
#include "tickets/studyhooks.h"
#include "tickets/ticketevents.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ProgressHub;
namespace progress {
class ProgressStore;
}

class LearningAids : public StudyHooks {
 public:
  explicit LearningAids(ProgressHub& progress) : progress_(progress) {}

  // What Ctrl+F in the tickets window opens.
  void setSearchOpener(std::function<void()> open) { openSearch_ = std::move(open); }

  // "Повторение на сегодня": due today, least likely remembered first.
  // Read from the store once a learner; each answer then moves the
  // question's memory here as the store does, so that the count follows
  // every answer without a read.
  QStringList dueToday();
  void answerGiven(const TicketAnswerEvent& answer);
  // "Желаемая вероятность вспомнить": the chance of recall a review falls
  // due at (kept within 80–95 %).
  void setRetention(double retention);
  double retention() const { return retention_; }
  // New weights were written: the memory is read again with them.
  void memoryRefitted() { memories_.reset(); }
  QStringList starred();
  // "Сложные вопросы": the class's and the learner's own, with their counts.
  std::vector<learning::HardQuestion> hardestForAll();
  std::vector<learning::HardQuestion> hardestOwn();
  // The chance of passing today for `learner` and what would raise it, over
  // the bank of the tree; none when the bank or the store cannot be read.
  std::optional<learning::PassEstimate> passChance(progress::ProgressStore& store, int learner);

  bool isStarred(const QString& question) override;
  void setStarred(const QString& question, bool starred) override;
  MarathonRun resumeMarathon(const tickets::TicketBank& bank) override;
  MarathonRun restartMarathon(const tickets::TicketBank& bank) override;
  void marathonProgressed(int position, int mistakes) override;
  std::vector<TopicRow> topicRows(const tickets::TicketBank& bank) override;
  void searchRequested() override;

 private:
  // The learner logged in; drops what was kept for an earlier one.
  bool follow();
  // A store query for the learner logged in; `fallback` when it cannot be
  // read. `away` is set when the classroom server was away, so the result
  // holds none of the learner's rows there.
  template <typename Query, typename Result>
  Result read(Query query, Result fallback, bool* away = nullptr);
  MarathonRun runOf(const tickets::TicketBank& bank) const;
  MarathonRun beginRun(const tickets::TicketBank& bank, bool sessionOnly);
  // Whether the run's places go to the store.
  bool keepsRun() const;

  ProgressHub& progress_;
  std::function<void()> openSearch_;
  QString following_;  // registration and number of the learner kept
  std::optional<QSet<QString>> stars_;
  std::optional<learning::MarathonState> run_;
  std::optional<QHash<QString, learning::QuestionMemory>> memories_;
  // The weights the store's memory rows are written with, read with them.
  learning::fsrs::Weights weights_ = learning::fsrs::kDefaultWeights;
  double retention_ = learning::fsrs::kDefaultRetention;
  // The class's first answers, read once a session (a first answer stays
  // first); the learner's own new ones are added as he gives them.
  std::optional<learning::ClassAnswers> classAnswers_;
  QSet<int> ownFirsts_;  // bank indices the learner has a first answer for
  std::shared_ptr<const tickets::TicketBank> classBank_;
  // A run begun because the server's was out of reach: it stays with the
  // session, so it never overwrites the run the server holds.
  bool runOfSessionOnly_ = false;
  // The exam's draw over the bank last used, worked out once.
  std::shared_ptr<const tickets::TicketBank> oddsBank_;
  std::shared_ptr<const learning::ExamOdds> odds_;
};
