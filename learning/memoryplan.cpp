#include "learning/memoryplan.h"

#include <algorithm>
#include <cmath>

namespace learning {

QuestionMemory Remember(const std::optional<QuestionMemory>& before, const QString& question,
                        bool right, const QDate& day, const fsrs::Weights& weights) {
  const fsrs::Grade grade = fsrs::GradeOf(right);
  if (!before) return {question, fsrs::FirstReview(grade, weights), day, !right};
  // An answer dated before the last review (a clock set back) counts as the
  // same day rather than as a negative gap.
  const int elapsed = std::max<qint64>(0, before->lastReview.daysTo(day));
  return {question, fsrs::Review(before->state, elapsed, grade, weights),
          std::max(day, before->lastReview), !right};
}

QDate DueDay(const QuestionMemory& memory, const fsrs::Schedule& schedule) {
  if (memory.relearning) return memory.lastReview;
  const double interval =
      fsrs::IntervalDays(memory.state.stability, schedule.retention, schedule.weights);
  return memory.lastReview.addDays(std::max<qint64>(1, std::llround(interval)));
}

double RecallOn(const QuestionMemory& memory, const QDate& day, const fsrs::Weights& weights) {
  return fsrs::Retrievability(static_cast<double>(memory.lastReview.daysTo(day)),
                              memory.state.stability, weights);
}

QStringList DueQuestions(const std::vector<QuestionMemory>& memories, const QDate& today,
                         const fsrs::Schedule& schedule) {
  std::vector<QuestionMemory> due;
  for (const QuestionMemory& m : memories)
    if (DueDay(m, schedule) <= today) due.push_back(m);
  return LeastRememberedFirst(due, today, schedule.weights);
}

QStringList LeastRememberedFirst(const std::vector<QuestionMemory>& memories, const QDate& today,
                                 const fsrs::Weights& weights) {
  struct Due {
    double recall;
    const QString* id;
  };
  std::vector<Due> due;
  for (const QuestionMemory& m : memories)
    due.push_back({RecallOn(m, today, weights), &m.question});
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.recall != b.recall ? a.recall < b.recall : *a.id < *b.id;
  });
  QStringList ids;
  ids.reserve(static_cast<qsizetype>(due.size()));
  for (const Due& d : due) ids.push_back(*d.id);
  return ids;
}

}  // namespace learning
