#pragma once
// The memory model fitted to this installation's answers: the review log
// is read from the store, the weights are fitted off the GUI thread
// (learning/fsrsoptimizer.h) for the whole installation and then for each
// learner with kOwnFitAnswers answers of their own, and written back to the
// store, which replays the memory with them. The administrator starts it
// from "Моя статистика"; it starts by itself when the installation's
// weights are a week old or missing (the date from the platform clock).
// One fit at a time.
//
// The panel "Повторение" in "Моя статистика": the chance of recall a
// review falls due at, for everyone, and the fit with its progress bar for
// the administrator.

#include "learning/fsrsoptimizer.h"

#include <QDateTime>
#include <QGroupBox>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSqlDatabase;

namespace progress {
class ProgressStore;
}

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

class MemoryFitter : public QObject {
  Q_OBJECT
 public:
  // `store` gives the store in use at the moment (none: nothing runs or
  // is written).
  explicit MemoryFitter(std::function<progress::ProgressStore*()> store, QObject* parent = nullptr);
  ~MemoryFitter() override;

  // Reads the log and starts the fit for `registration` (who writes the
  // weights); false when one runs already or the store cannot be read.
  bool start(int registration);
  // The same, only when the weekly fit is due and the log is long enough.
  bool startIfDue(int registration);
  bool running() const { return worker_ != nullptr; }
  // The last fit's words, empty before the first.
  const QString& summary() const { return summary_; }

 signals:
  void progressed(int percent);
  // The weights are queued for the store; `summary` says what came of it.
  void finished(const QString& summary);

 private:
  void done(int registration, bool read, std::vector<learning::FittedWeights> fitted);

  std::function<progress::ProgressStore*()> store_;
  std::unique_ptr<std::thread> worker_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  QString summary_;
};

class TMemoryPanel : public QGroupBox {
  Q_OBJECT
 public:
  // `fitter` none: the retention alone (a learner's own statistics).
  TMemoryPanel(double retention, std::function<void(double)> setRetention, MemoryFitter* fitter,
               std::function<void()> startFit, QWidget* parent = nullptr);

  // --- for the tests ---
  QSpinBox* retentionBox() const { return retention_; }
  QPushButton* fitButton() const { return fit_; }
  QProgressBar* fitProgress() const { return progress_; }
  QLabel* fitResult() const { return result_; }

 private:
  QSpinBox* retention_ = nullptr;
  QPushButton* fit_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* result_ = nullptr;
};
