#pragma once
// The memory model fitted to this installation's answers: what one fit
// reads from the store, the fit itself (learning/fsrsoptimizer.h) for the
// whole installation and then for each learner with kOwnFitAnswers answers
// of their own, and when it is due by itself. No threads and no widgets:
// shell/memoryfitter.h runs it off the GUI thread.

#include "learning/fsrsoptimizer.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QSqlDatabase;

namespace learning {

// A learner's weights of their own once they have this many answers.
inline constexpr qint64 kOwnFitAnswers = 1000;
inline constexpr int kFitEveryDays = 7;

// What one fit reads.
struct MemoryFitInput {
  std::vector<fsrs::AnswerHistory> installation;
  std::vector<std::pair<int, std::vector<fsrs::AnswerHistory>>> learners;
};
MemoryFitInput ReadMemoryFitInput(const QSqlDatabase& db);

struct FittedWeights {
  int learner = 0;  // 0: the installation
  fsrs::FitResult fit;
};
// The installation's weights, then each learner's from them; none when the
// installation's log is too short. `progress` gets the share done.
std::vector<FittedWeights> FitMemory(const MemoryFitInput& input,
                                     const std::function<void(double)>& progress,
                                     const std::atomic<bool>* cancel);

// Whether the fit is due by itself: never fitted, or a week ago or more
// (a clock set back counts as due too, or it would wait for years).
bool WeeklyFitDue(std::optional<qint64> lastFittedAt, const QDateTime& now);

// "Подбор завершён: …" for the panel.
QString FitSummary(const std::vector<FittedWeights>& fitted);

}  // namespace learning
