#include "progress/progresswriter.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace progress {

namespace {

constexpr int kBusyTimeoutMs = 1000;

qint64 Millis(const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() : 0; }

// Qt binds a null QString as NULL, which the NOT NULL columns refuse.
QString Text(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

QString NewConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("progress-writer-%1").arg(++counter);
}

}  // namespace

// The writer's statements, prepared once on its own connection.
struct ProgressWriter::Statements {
  QSqlDatabase db;
  QSqlQuery answer;
  QSqlQuery summary;
  QSqlQuery set;

  explicit Statements(const QSqlDatabase& database)
      : db(database), answer(db), summary(db), set(db) {}

  QSqlError prepare() {
    QSqlQuery pragmas(db);
    for (const char* pragma : {"PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
      if (!pragmas.exec(QString::fromLatin1(pragma))) return pragmas.lastError();
    const bool prepared =
        answer.prepare(QStringLiteral(
            "INSERT INTO answers (learner, question, answer, correct, mode, answered_at)"
            " VALUES (?, ?, ?, ?, ?, ?)")) &&
        // The summary row: counts, and the run of right answers at its end.
        summary.prepare(QStringLiteral(
            "INSERT INTO question_progress"
            " (learner, question, answered, answered_right, right_streak, last_right, last_at)"
            " VALUES (?, ?, 1, ?, ?, ?, ?)"
            " ON CONFLICT (learner, question) DO UPDATE SET"
            " answered = question_progress.answered + 1,"
            " answered_right = question_progress.answered_right + excluded.answered_right,"
            " right_streak = CASE WHEN excluded.last_right = 1"
            "   THEN question_progress.right_streak + 1 ELSE 0 END,"
            " last_right = excluded.last_right, last_at = excluded.last_at")) &&
        set.prepare(QStringLiteral(
            "INSERT INTO finished_sets"
            " (learner, mode, ticket, started_at, ended_at, passed, reason, mistakes, added)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    if (prepared) return {};
    for (const QSqlQuery* query : {&answer, &summary, &set})
      if (query->lastError().isValid()) return query->lastError();
    return db.lastError();
  }

  bool insertAnswer(int registration, const TicketAnswerEvent& event) {
    const int right = event.right ? 1 : 0;
    const QVariantList answerValues{registration, Text(event.questionId),    event.answer,
                                    right,        tickets::Code(event.mode), Millis(event.time)};
    for (int i = 0; i < answerValues.size(); ++i) answer.bindValue(i, answerValues.at(i));
    if (!answer.exec()) return false;
    const QVariantList summaryValues{registration, Text(event.questionId), right, right,
                                     right,        Millis(event.time)};
    for (int i = 0; i < summaryValues.size(); ++i) summary.bindValue(i, summaryValues.at(i));
    return summary.exec();
  }

  bool insertSet(int registration, const TicketSetEvent& event) {
    const QVariantList values{registration,
                              tickets::Code(event.mode),
                              event.ticket,
                              Millis(event.start),
                              Millis(event.end),
                              event.passed ? 1 : 0,
                              tickets::Code(event.reason),
                              event.mistakes,
                              event.added};
    for (int i = 0; i < values.size(); ++i) set.bindValue(i, values.at(i));
    return set.exec();
  }

  // Inserts the write in an open transaction; its last row's id, or the
  // error.
  std::optional<qint64> insert(const QueuedWrite& write, QSqlError* error) {
    QSqlQuery* last = &set;
    bool ok = true;
    for (const TicketAnswerEvent& event : write.answers) {
      ok = insertAnswer(write.registration, event);
      last = &answer;
      if (!ok) break;
    }
    if (ok && write.set) ok = insertSet(write.registration, *write.set), last = &set;
    if (!ok) {
      for (const QSqlQuery* query : {&answer, &summary, &set})
        if (query->lastError().isValid()) *error = query->lastError();
      return std::nullopt;
    }
    return last->lastInsertId().toLongLong();
  }
};

ProgressWriter::ProgressWriter(QString path, FailureHandler failed)
    : path_(std::move(path)),
      connectionName_(NewConnectionName()),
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
    failure_ = error;
    queue_.clear();  // the store stops writing at its first fault
  }
  changed_.notify_all();
  QMetaObject::invokeMethod(
      context_.get(), [this, error] { failed_(error); }, Qt::QueuedConnection);
}

void ProgressWriter::run() {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    std::optional<Statements> statements;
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
