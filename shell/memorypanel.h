#pragma once
// The panel "Повторение" in "Моя статистика": the chance of recall a review
// falls due at, for everyone, and the memory model's fit with its progress
// bar for the administrator.

#include <QGroupBox>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace shell {

class MemoryFitter;

class MemoryPanel : public QGroupBox {
  Q_OBJECT
 public:
  // `fitter` none: the retention alone (a learner's own statistics).
  MemoryPanel(double retention, std::function<void(double)> setRetention, MemoryFitter* fitter,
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

}  // namespace shell
