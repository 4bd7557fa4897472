#include "shell/memoryfitter.h"

#include "learning/learningstore.h"
#include "platform/contenterror.h"
#include "platform/platform.h"
#include "progress/backgroundread.h"
#include "progress/progressstore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cmath>

namespace shell {

MemoryFitter::MemoryFitter(std::function<progress::ProgressStore*()> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

MemoryFitter::~MemoryFitter() {
  if (!worker_) return;
  // Stops between two batches: a moment.
  cancel_->store(true);
  worker_->join();
}

namespace {

// The log, read on the fitting thread through a connection of its own (to
// the file, read-only, or to the classroom server), so that the GUI thread
// never waits on the disk or the network. What the writer still has queued
// (a few answers at most) waits for the next fit.
std::optional<learning::MemoryFitInput> ReadOnItsOwn(const progress::StoreLocation& location) {
  const QString name =
      QStringLiteral("memory-fit-%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
  std::optional<learning::MemoryFitInput> input;
  {
    const bool open = progress::OpenReadConnection(location, name);
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (open) {
      // One snapshot for the whole log.
      const bool inTransaction = db.transaction();
      if (inTransaction && location.server.configured())
        QSqlQuery(db).exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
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
  const progress::StoreLocation location = store->location();
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
  emit progressed(0);
  worker_ = std::make_unique<std::thread>([this, registration, cancel, location] {
    std::optional<learning::MemoryFitInput> in = ReadOnItsOwn(location);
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

}  // namespace shell
