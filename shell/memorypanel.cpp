#include "shell/memorypanel.h"

#include "learning/fsrs.h"
#include "shell/memoryfitter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shell {

MemoryPanel::MemoryPanel(double retention, std::function<void(double)> setRetention,
                         MemoryFitter* fitter, std::function<void()> startFit, QWidget* parent)
    : QGroupBox(QStringLiteral("Повторение"), parent) {
  setAccessibleName(title());
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Желаемая вероятность вспомнить:"), this);
  retention_ = new QSpinBox(this);
  retention_->setAccessibleName(QStringLiteral("Желаемая вероятность вспомнить"));
  retention_->setRange(qRound(learning::fsrs::kMinRetention * 100),
                       qRound(learning::fsrs::kMaxRetention * 100));
  retention_->setSuffix(QStringLiteral(" %"));
  retention_->setValue(qRound(retention * 100));
  caption->setBuddy(retention_);
  // The box beside its caption, where a wide page still shows it.
  row->addWidget(caption);
  row->addWidget(retention_);
  row->addStretch(1);
  column->addLayout(row);
  auto* why =
      new QLabel(QStringLiteral("Чем выше, тем чаще вопросы возвращаются на повторение и тем лучше "
                                "они помнятся."),
                 this);
  why->setTextFormat(Qt::PlainText);
  why->setWordWrap(true);
  column->addWidget(why);
  connect(retention_, &QSpinBox::valueChanged, this, [set = std::move(setRetention)](int percent) {
    if (set) set(percent / 100.0);
  });
  if (!fitter) return;
  fit_ = new QPushButton(QStringLiteral("Подобрать параметры памяти"), this);
  fit_->setAccessibleName(fit_->text());
  progress_ = new QProgressBar(this);
  progress_->setAccessibleName(QStringLiteral("Подбор параметров памяти"));
  progress_->setRange(0, 100);
  progress_->setValue(fitter->running() ? 0 : 100);
  progress_->setVisible(fitter->running());
  result_ = new QLabel(this);
  result_->setTextFormat(Qt::PlainText);
  result_->setWordWrap(true);
  result_->setText(fitter->running() ? QStringLiteral("Идет подбор параметров…")
                                     : fitter->summary());
  result_->setAccessibleName(result_->text());
  fit_->setEnabled(!fitter->running());
  column->addWidget(fit_);
  column->addWidget(progress_);
  column->addWidget(result_);
  connect(fit_, &QPushButton::clicked, this, [start = std::move(startFit)] {
    if (start) start();
  });
  connect(fitter, &MemoryFitter::progressed, this, [this](int percent) {
    fit_->setEnabled(false);
    progress_->show();
    progress_->setValue(percent);
    if (percent < 100) {
      result_->setText(QStringLiteral("Идет подбор параметров…"));
      result_->setAccessibleName(result_->text());
    }
  });
  connect(fitter, &MemoryFitter::finished, this, [this](const QString& summary) {
    fit_->setEnabled(true);
    result_->setText(summary);
    result_->setAccessibleName(summary);
  });
}

}  // namespace shell
