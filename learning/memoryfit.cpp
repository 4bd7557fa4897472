#include "learning/memoryfit.h"

#include "learning/learningstore.h"

#include <QLocale>
#include <QSqlDatabase>

#include <algorithm>
#include <cmath>

namespace learning {

MemoryFitInput ReadMemoryFitInput(const QSqlDatabase& db) {
  MemoryFitInput input;
  input.installation = ReviewLog(db, 0);
  for (const int learner : LearnersWithAnswers(db, kOwnFitAnswers))
    input.learners.push_back({learner, ReviewLog(db, learner)});
  return input;
}

std::vector<FittedWeights> FitMemory(const MemoryFitInput& input,
                                     const std::function<void(double)>& progress,
                                     const std::atomic<bool>* cancel) {
  std::vector<FittedWeights> fitted;
  if (fsrs::ScoredReviews(input.installation) < fsrs::kMinReviewsToFit) return fitted;
  // Each part of the work in proportion to its answers.
  const double total = static_cast<double>(fsrs::ScoredReviews(input.installation)) + [&] {
    double n = 0;
    for (const auto& [learner, log] : input.learners)
      n += static_cast<double>(fsrs::ScoredReviews(log));
    return n;
  }();
  double before = 0;
  const auto part = [&](const std::vector<fsrs::AnswerHistory>& log, const fsrs::Weights& start) {
    const double share = static_cast<double>(fsrs::ScoredReviews(log)) / std::max(1.0, total);
    fsrs::FitOptions options;
    // A learner's own log is admitted by its answers, kOwnFitAnswers.
    options.minReviews = 1;
    fsrs::FitResult result = fsrs::Fit(
        log, start, options,
        [&](double done) {
          if (progress) progress(before + share * done);
        },
        cancel);
    before += share;
    return result;
  };
  fitted.push_back({0, part(input.installation, fsrs::kDefaultWeights)});
  if (fitted.back().fit.cancelled) return {};
  // A learner's own weights start from the class's.
  const fsrs::Weights classWeights = fitted.back().fit.weights;
  for (const auto& [learner, log] : input.learners) {
    fitted.push_back({learner, part(log, classWeights)});
    if (fitted.back().fit.cancelled) return {};
  }
  return fitted;
}

bool WeeklyFitDue(std::optional<qint64> lastFittedAt, const QDateTime& now) {
  if (!lastFittedAt) return true;
  const QDate last = QDateTime::fromMSecsSinceEpoch(*lastFittedAt).date();
  const qint64 days = last.daysTo(now.date());
  return days >= kFitEveryDays || days < 0;
}

QString FitSummary(const std::vector<FittedWeights>& fitted) {
  if (fitted.empty())
    return QStringLiteral(
               "Ответов пока мало: параметры подбираются, когда повторений не меньше %1.")
        .arg(fsrs::kMinReviewsToFit);
  const fsrs::FitResult& all = fitted.front().fit;
  QString text =
      all.fitted
          ? QStringLiteral("Параметры подобраны по %1 повторениям: ошибка прогноза %2 вместо %3.")
                .arg(all.before.reviews)
                .arg(QLocale(QLocale::Russian).toString(all.after.logLoss, 'f', 3),
                     QLocale(QLocale::Russian).toString(all.before.logLoss, 'f', 3))
          : QStringLiteral("Подобранные параметры не точнее прежних: оставлены прежние.");
  if (fitted.size() > 1)
    text += QStringLiteral(" Свои параметры у учеников: %1.").arg(fitted.size() - 1);
  return text;
}

}  // namespace learning
