#include "shell/memoryfitter.h"

#include "learning/learningstore.h"
#include "platform/contenterror.h"
#include "platform/platform.h"
#include "progress/progressstore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QThread>
#include <QVBoxLayout>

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

MemoryFitter::MemoryFitter(std::function<progress::ProgressStore*()> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

MemoryFitter::~MemoryFitter() {
  if (!worker_) return;
  // Stops between two batches: a moment.
  cancel_->store(true);
  worker_->join();
}

namespace {

// The log of a store file, read on the fitting thread through a read-only
// connection of its own, so that the GUI thread never waits on it. What the
// writer still has queued (a few answers at most) waits for the next fit.
std::optional<learning::MemoryFitInput> ReadStoreFile(const QString& path) {
  const QString name =
      QStringLiteral("memory-fit-%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
  std::optional<learning::MemoryFitInput> input;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open()) {
      // One snapshot for the whole log.
      const bool inTransaction = db.transaction();
      try {
        input = learning::ReadMemoryFitInput(db);
      } catch (const platform::ContentError&) {
        input.reset();
      }
      if (inTransaction) db.rollback();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return input;
}

}  // namespace

bool MemoryFitter::start(int registration) {
  if (worker_) return false;
  progress::ProgressStore* store = store_ ? store_() : nullptr;
  if (!store || !store->canWrite()) return false;
  // The server's log is read as every other window reads it.
  std::optional<learning::MemoryFitInput> input;
  const QString file = store->onServer() ? QString() : store->path();
  if (file.isEmpty()) try {
      input.emplace();
      store->readTables([&](const QSqlDatabase& db) { *input = learning::ReadMemoryFitInput(db); });
    } catch (const platform::ContentError&) {
      return false;
    }
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
  emit progressed(0);
  worker_ = std::make_unique<std::thread>(
      [this, registration, cancel, file, in = std::move(input)]() mutable {
        if (!in) in = ReadStoreFile(file);
        std::vector<learning::FittedWeights> fitted;
        if (in) {
          int shown = 0;
          fitted = learning::FitMemory(
              *in,
              [&](double done) {
                const int percent = static_cast<int>(std::floor(done * 100));
                if (percent == shown) return;
                shown = percent;
                QMetaObject::invokeMethod(
                    this, [this, percent] { emit progressed(percent); }, Qt::QueuedConnection);
              },
              cancel.get());
        }
        if (cancel->load()) return;
        QMetaObject::invokeMethod(
            this,
            [this, registration, read = in.has_value(), f = std::move(fitted)]() mutable {
              done(registration, read, f);
            },
            Qt::QueuedConnection);
      });
  return true;
}

bool MemoryFitter::startIfDue(int registration) {
  if (worker_) return false;
  progress::ProgressStore* store = store_ ? store_() : nullptr;
  if (!store || !store->canWrite()) return false;
  std::optional<qint64> last;
  qint64 answers = 0;
  try {
    store->readTables([&](const QSqlDatabase& db) {
      last = learning::InstallationFittedAt(db);
      answers = learning::AnswerCount(db);
    });
  } catch (const platform::ContentError&) {
    return false;
  }
  if (answers < learning::fsrs::kMinReviewsToFit ||
      !learning::WeeklyFitDue(last, platform::current().localTime()))
    return false;
  return start(registration);
}

void MemoryFitter::done(int registration, bool read, std::vector<learning::FittedWeights> fitted) {
  if (worker_) worker_->join();
  worker_.reset();
  if (progress::ProgressStore* store = store_ ? store_() : nullptr) {
    const QDateTime now = platform::current().localTime();
    // Weights no better than the start are written all the same, so that
    // the week counts from this fit.
    for (const learning::FittedWeights& f : fitted)
      store->recordMemoryWeights(registration, f.learner, learning::WeightsText(f.fit.weights),
                                 f.fit.after.reviews, f.fit.after.logLoss, now);
  }
  summary_ = read ? learning::FitSummary(fitted)
                  : QStringLiteral("Не удалось прочитать ответы учеников: параметры не подобраны.");
  emit progressed(100);
  emit finished(summary_);
}

TMemoryPanel::TMemoryPanel(double retention, std::function<void(double)> setRetention,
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
  connect(fit_, &QPushButton::clicked, this, [this, start = std::move(startFit)] {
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
