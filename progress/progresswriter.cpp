#include "progress/progresswriter.h"

#include "platform/connectionname.h"
#include "progress/storestatements.h"
#include "progress/storevalues.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace progress {

ProgressWriter::ProgressWriter(QString path, FailureHandler failed)
    : path_(std::move(path)),
      connectionName_(platform::UniqueConnectionName(QStringLiteral("progress-writer"))),
      failed_(std::move(failed)),
      context_(std::make_unique<QObject>()) {
  thread_ = std::thread([this] { run(); });
}

ProgressWriter::~ProgressWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool ProgressWriter::enqueue(QueuedWrite write) {
  {
    std::lock_guard lock(mutex_);
    if (failure_.isValid()) return false;
    queue_.push_back(std::make_shared<QueuedWrite>(std::move(write)));
  }
  changed_.notify_all();
  return true;
}

bool ProgressWriter::flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty(); });
  return !failure_.isValid();
}

QSqlError ProgressWriter::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

std::vector<QueuedWritePtr> ProgressWriter::pending() const {
  std::lock_guard lock(mutex_);
  return {queue_.begin(), queue_.end()};
}

qint64 ProgressWriter::rowIdOf(const QueuedWritePtr& write) const {
  std::lock_guard lock(mutex_);
  return write->rowId;
}

quint64 ProgressWriter::committed() const {
  std::lock_guard lock(mutex_);
  return committed_;
}

void ProgressWriter::reportFailure(const QSqlError& error) {
  {
    std::lock_guard lock(mutex_);
    // Posted before the queue empties: a flush() that returns with the fault
    // finds its notice already on the way to the GUI thread.
    QMetaObject::invokeMethod(
        context_.get(), [this, error] { failed_(error); }, Qt::QueuedConnection);
    failure_ = error;
    queue_.clear();  // the store stops writing at its first fault
  }
  changed_.notify_all();
}

void ProgressWriter::run() {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    std::optional<StoreStatements> statements;
    if (!db.open()) {
      reportFailure(db.lastError());
    } else {
      statements.emplace(db);
      if (const QSqlError error = statements->prepare(); error.isValid()) reportFailure(error);
    }
    for (;;) {
      std::shared_ptr<QueuedWrite> write;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty() || !statements) break;  // stopping, and everything written
        write = queue_.front();
      }
      QSqlError error;
      std::optional<qint64> rowId;
      if (db.transaction())
        rowId = statements->insert(*write, &error);
      else
        error = db.lastError();
      if (rowId) {
        {
          std::lock_guard lock(mutex_);
          write->rowId = *rowId;
        }
        if (!db.commit()) error = db.lastError(), rowId.reset();
      }
      if (!rowId) {
        db.rollback();
        reportFailure(error);
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        queue_.pop_front();
        ++committed_;
      }
      changed_.notify_all();
    }
    statements.reset();
    db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
}

}  // namespace progress
