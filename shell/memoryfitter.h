#pragma once
// The memory model's fit (learning/memoryfit.h) run off the GUI thread: the
// review log is read from the store, the weights are fitted on a thread of
// their own and written back to the store, which replays the memory with
// them. The administrator starts it from "Моя статистика"; it starts by
// itself when the installation's weights are a week old or missing (the
// date from the platform clock). One fit at a time.

#include "learning/memoryfit.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace progress {
class ProgressStore;
}

namespace shell {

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

}  // namespace shell
