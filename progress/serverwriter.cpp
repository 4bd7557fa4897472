#include "progress/serverwriter.h"

#include "classroom/outboxcodec.h"
#include "classroom/serverconnection.h"
#include "classroom/stallguard.h"
#include "classroom/storewrites.h"
#include "platform/connectionname.h"
#include "progress/schemaupgrade.h"
#include "progress/storestatements.h"
#include "tickets/studycodes.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace progress {

namespace {

// A store closing gives a server that does not answer this long; what it
// has not taken by then is kept in the outbox.
constexpr std::chrono::milliseconds kClosingStallLimit{1000};
// Tries of a server that refuses at once are spaced at least this much.
constexpr int kShortestRetryMs = 20;

qint64 Millis(const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() : 0; }

// A write as the outbox keeps it, and back: the store's codes and
// milliseconds.
classroom::LearnerWrite OutboxWriteOf(const QueuedWrite& write) {
  classroom::LearnerWrite kept;
  for (const TicketAnswerEvent& answer : write.answers)
    kept.answers.push_back({answer.questionId, answer.answer, answer.right,
                            tickets::Code(answer.mode), Millis(answer.time)});
  if (write.set)
    kept.set = classroom::OutboxSet{tickets::Code(write.set->mode),
                                    write.set->ticket,
                                    Millis(write.set->start),
                                    Millis(write.set->end),
                                    write.set->passed,
                                    tickets::Code(write.set->reason),
                                    write.set->mistakes,
                                    write.set->added};
  kept.aid = write.aid;
  return kept;
}

QueuedWrite WriteOf(int registration, const classroom::LearnerWrite& kept) {
  QueuedWrite write{registration, {}, std::nullopt, 0, kept.aid};
  const auto time = [](qint64 millis) { return QDateTime::fromMSecsSinceEpoch(millis); };
  for (const classroom::OutboxAnswer& answer : kept.answers)
    write.answers.push_back({answer.question, answer.answer, answer.right,
                             static_cast<tickets::StudyMode>(answer.mode), time(answer.atMillis)});
  if (kept.set)
    write.set = TicketSetEvent{static_cast<tickets::StudyMode>(kept.set->mode),
                               kept.set->ticket,
                               time(kept.set->startMillis),
                               time(kept.set->endMillis),
                               kept.set->passed,
                               tickets::ExamReasonFromCode(kept.set->reason),
                               kept.set->mistakes,
                               kept.set->added};
  return write;
}

// False when the receipt was taken before (the write is already there).
std::optional<bool> TakeReceipt(const QSqlDatabase& db, const QString& receipt, QSqlError* error) {
  QSqlQuery query(db);
  query.prepare(classroom::StoreWriteSql(classroom::StoreWrite::Receipt, db));
  query.addBindValue(receipt);
  if (!query.exec() || !query.next()) {
    *error = query.lastError();
    return std::nullopt;
  }
  return !query.value(0).isNull();
}

}  // namespace

ServerWriter::ServerWriter(Options options, Handlers handlers)
    : options_(std::move(options)),
      handlers_(std::move(handlers)),
      connectionName_(platform::UniqueConnectionName(QStringLiteral("progress-server-writer"))),
      context_(std::make_unique<QObject>()),
      online_(options_.offlineReason.isEmpty()),
      offlineReason_(options_.offlineReason) {
  options_.retryIntervalMs = std::max(options_.retryIntervalMs, kShortestRetryMs);
  nextTry_ = Clock::now() + (online_ ? Clock::duration::zero()
                                     : std::chrono::milliseconds(options_.retryIntervalMs));
  thread_ = std::thread([this] { run(); });
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return loaded_; });
  }
  keeper_ = std::thread([this] { keep(); });
}

ServerWriter::~ServerWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (activeGuard_) activeGuard_->expireWithin(kClosingStallLimit);
  }
  changed_.notify_all();
  keeperWake_.notify_one();
  thread_.join();
  keeper_.join();
}

bool ServerWriter::enqueue(QueuedWrite write, QString receipt) {
  {
    std::lock_guard lock(mutex_);
    if (!failure_.isEmpty()) return false;
    queue_.push_back(std::make_shared<ServerWrite>(
        ServerWrite{std::move(write), std::move(receipt), 0, false, Clock::now()}));
  }
  changed_.notify_all();
  keeperWake_.notify_one();
  return true;
}

bool ServerWriter::flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty(); });
  return failure_.isEmpty();
}

bool ServerWriter::flushWithin(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return queue_.empty(); }) && failure_.isEmpty();
}

bool ServerWriter::sendPending() {
  std::unique_lock lock(mutex_);
  const quint64 ask = ++triesAsked_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return triesDone_ >= ask; });
  return outboxed_.empty() && queue_.empty();
}

QString ServerWriter::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

bool ServerWriter::awaitKept(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] {
    return std::all_of(queue_.begin(), queue_.end(),
                       [](const WritePtr& write) { return write->sequence != 0; });
  });
}

bool ServerWriter::awaitFirstTry(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return firstTried_; });
}

quint64 ServerWriter::reached() const {
  std::lock_guard lock(mutex_);
  return reached_;
}

void ServerWriter::probe() {
  {
    std::lock_guard lock(mutex_);
    probeAsked_ = true;
  }
  changed_.notify_all();
}

bool ServerWriter::online() const {
  std::lock_guard lock(mutex_);
  return online_;
}

QString ServerWriter::offlineReason() const {
  std::lock_guard lock(mutex_);
  return offlineReason_;
}

std::vector<ServerWritePtr> ServerWriter::pending() const {
  std::lock_guard lock(mutex_);
  std::vector<ServerWritePtr> writes(outboxed_.begin(), outboxed_.end());
  writes.insert(writes.end(), queue_.begin(), queue_.end());
  return writes;
}

bool ServerWriter::sendBegun(const ServerWritePtr& write) const {
  std::lock_guard lock(mutex_);
  return write->sendBegun;
}

qint64 ServerWriter::pendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<qint64>(outboxed_.size() + queue_.size());
}

quint64 ServerWriter::committed() const {
  std::lock_guard lock(mutex_);
  return committed_;
}

void ServerWriter::rememberLearner(int number, const classroom::KnownLearner& learner) {
  {
    std::lock_guard lock(mutex_);
    const auto known = known_.find(number);
    if (known != known_.end() && known->second.id == learner.id &&
        known->second.name == learner.name && known->second.since == learner.since)
      return;
    known_[number] = learner;
    toRemember_.emplace_back(number, learner);
  }
  changed_.notify_all();
}

std::optional<classroom::KnownLearner> ServerWriter::knownLearner(int number) const {
  std::lock_guard lock(mutex_);
  const auto known = known_.find(number);
  if (known == known_.end()) return std::nullopt;
  return known->second;
}

void ServerWriter::load() {
  outbox_ = std::make_unique<classroom::Outbox>(options_.outboxPath, options_.server.describe());
  std::deque<WritePtr> kept;
  for (const classroom::OutboxEntry& entry : outbox_->pending())
    kept.push_back(std::make_shared<ServerWrite>(
        ServerWrite{WriteOf(entry.learner, classroom::LearnerWriteOf(entry.payload)), entry.receipt,
                    entry.sequence, true}));
  std::map<int, classroom::KnownLearner> known;
  for (auto& [number, learner] : outbox_->knownLearners()) known[number] = learner;
  {
    std::lock_guard lock(mutex_);
    outboxed_ = std::move(kept);
    known_ = std::move(known);
    saidWaiting_ = !online_ || !outboxed_.empty();
    loaded_ = true;
  }
  changed_.notify_all();
}

void ServerWriter::run() {
  load();
  // Connected before the first write, so it waits for no connection (nor
  // does a store closed at once).
  if (online()) connect();
  {
    std::lock_guard lock(mutex_);
    firstTried_ = true;
  }
  changed_.notify_all();
  for (;;) {
    quint64 tryAsked = 0;
    bool probe = false;
    // Read under the lock, as the closing store sets it there.
    bool stopping = false;
    {
      std::unique_lock lock(mutex_);
      // Away from the server it is tried every retry interval, whether or
      // not anything waits: the status bar says when it is back.
      const auto due = [this] {
        if (!failure_.isEmpty()) return false;
        return connected_ ? !outboxed_.empty() : Clock::now() >= nextTry_;
      };
      const auto ready = [&] {
        return stopping_ || triesAsked_ > triesDone_ || probeAsked_ || !toRemember_.empty() ||
               !queue_.empty() || due();
      };
      if (!connected_ && failure_.isEmpty())
        changed_.wait_until(lock, nextTry_, ready);
      else
        changed_.wait(lock, ready);
      if (stopping_ && queue_.empty() && toRemember_.empty()) break;
      tryAsked = triesAsked_;
      probe = std::exchange(probeAsked_, false);
      stopping = stopping_;
    }
    rememberLearners();
    // Away from the server, what is queued is kept in the outbox before the
    // next try, which may take the whole connection timeout.
    if (!connected_) writeQueue();
    const bool asked = tryAsked > triesDone_;
    const bool free = !stopping && failure().isEmpty();
    const bool wasConnected = connected_;
    if (!connected_ && free && (asked || Clock::now() >= nextTry_))
      connect();
    else if (connected_ && free && (probe || asked))
      check();
    // A try asked for that finds the connection broken opens a new one at
    // once: the caller wants the server now, not after the retry interval.
    if (free && asked && wasConnected && !connected_) connect();
    if (connected_ && !stopping) drainOutbox();
    writeQueue();
    if (asked) {
      {
        std::lock_guard lock(mutex_);
        triesDone_ = tryAsked;
      }
      changed_.notify_all();
    }
  }
  dropStatements();
  outbox_.reset();
  QSqlDatabase::database(connectionName_, false).close();
  QSqlDatabase::removeDatabase(connectionName_);
}

void ServerWriter::keep() {
  classroom::Outbox outbox(options_.outboxPath, options_.server.describe());
  const auto keepAfter = std::chrono::milliseconds(options_.keepAfterMs);
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // The writes not yet kept are the queue's last ones: the first of them
      // tells when the next are due.
      const auto firstUnkept = [this] {
        return std::find_if(queue_.begin(), queue_.end(),
                            [](const WritePtr& write) { return write->sequence == 0; });
      };
      for (;;) {
        if (stopping_) return;
        const auto first = firstUnkept();
        if (first == queue_.end()) {
          keeperWake_.wait(lock);
        } else if ((*first)->queuedAt + keepAfter > Clock::now()) {
          keeperWake_.wait_until(lock, (*first)->queuedAt + keepAfter);
        } else {
          break;
        }
      }
    }
    std::lock_guard file(fileMutex_);
    std::vector<WritePtr> due;
    {
      std::lock_guard lock(mutex_);
      for (const WritePtr& write : queue_)
        if (write->sequence == 0 && write->queuedAt + keepAfter <= Clock::now())
          due.push_back(write);
    }
    for (const WritePtr& write : due) {
      const std::optional<qint64> sequence =
          outbox.add(write->write.registration, classroom::kWriteKind,
                     classroom::OutboxPayload(OutboxWriteOf(write->write)), write->receipt);
      // The writer thread keeps the write itself, or says why it cannot.
      if (!sequence) return;
      std::lock_guard lock(mutex_);
      write->sequence = *sequence;
    }
    changed_.notify_all();
  }
}

void ServerWriter::rememberLearners() {
  std::vector<std::pair<int, classroom::KnownLearner>> learners;
  {
    std::lock_guard lock(mutex_);
    learners.swap(toRemember_);
  }
  if (learners.empty()) return;
  std::lock_guard file(fileMutex_);
  for (const auto& [number, learner] : learners) outbox_->rememberLearner(number, learner);
}

void ServerWriter::connect() {
  QSqlError error;
  if (!classroom::OpenServerConnection(options_.server, connectionName_, &error)) {
    goOffline(error);
    return;
  }
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  const std::optional<int> version = [&] {
    classroom::StallGuard guard(db, std::chrono::milliseconds(options_.stallLimitMs));
    watch(&guard);
    const std::optional<int> found = PrepareServerSchema(db, &error);
    watch(nullptr);
    return found;
  }();
  if (version) {
    // Even a newer schema is there to be read.
    std::lock_guard lock(mutex_);
    ++reached_;
  }
  if (!version) {
    if (classroom::ConnectionLost(db, error))
      goOffline(error);
    else
      fail(classroom::ServerFaultReason(error));
    return;
  }
  if (*version > kSchemaVersion) {
    fail(NewerServerReason(*version));
    return;
  }
  statements_ = std::make_unique<StoreStatements>(db);
  const QSqlError prepared = [&] {
    classroom::StallGuard guard(db, std::chrono::milliseconds(options_.stallLimitMs));
    watch(&guard);
    const QSqlError found = statements_->prepare();
    watch(nullptr);
    return found;
  }();
  if (prepared.isValid()) {
    if (classroom::ConnectionLost(db, prepared))
      goOffline(prepared);
    else
      fail(classroom::ServerFaultReason(prepared));
    return;
  }
  connected_ = true;
  setOnline(true, QString());
}

void ServerWriter::check() {
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  QSqlQuery query(db);
  const bool answered = [&] {
    classroom::StallGuard guard(db, std::chrono::milliseconds(options_.stallLimitMs));
    watch(&guard);
    const bool done = query.exec(QStringLiteral("SELECT 1"));
    watch(nullptr);
    return done;
  }();
  if (answered) {
    {
      std::lock_guard lock(mutex_);
      ++reached_;
    }
    changed_.notify_all();
  } else if (classroom::ConnectionLost(db, query.lastError())) {
    goOffline(query.lastError());
  }
}

void ServerWriter::dropStatements() {
  if (!statements_) return;
  // Each prepared statement is freed on the server, which a server gone
  // silent would never answer: little time is given, the session's end
  // frees them anyway.
  const classroom::StallGuard guard(QSqlDatabase::database(connectionName_, false),
                                    kClosingStallLimit);
  statements_.reset();
}

void ServerWriter::watch(classroom::StallGuard* guard) {
  std::lock_guard lock(mutex_);
  activeGuard_ = guard;
  if (guard && stopping_) guard->expireWithin(kClosingStallLimit);
}

void ServerWriter::goOffline(const QSqlError& error) {
  dropStatements();
  QSqlDatabase::database(connectionName_, false).close();
  connected_ = false;
  nextTry_ = Clock::now() + std::chrono::milliseconds(options_.retryIntervalMs);
  setOnline(false, classroom::ServerFaultReason(error));
}

void ServerWriter::setOnline(bool online, const QString& reason) {
  std::lock_guard lock(mutex_);
  online_ = online;
  offlineReason_ = reason;
  noteWaiting();
}

void ServerWriter::noteWaiting() {
  const bool waiting = !online_ || !outboxed_.empty();
  if (waiting == saidWaiting_) return;
  saidWaiting_ = waiting;
  if (handlers_.serverChanged)
    QMetaObject::invokeMethod(
        context_.get(), [this] { handlers_.serverChanged(); }, Qt::QueuedConnection);
}

bool ServerWriter::waiting() const {
  std::lock_guard lock(mutex_);
  return !online_ || !outboxed_.empty();
}

bool ServerWriter::outboxEmpty() const {
  std::lock_guard lock(mutex_);
  return outboxed_.empty();
}

ServerWriter::Sent ServerWriter::send(const WritePtr& write, std::chrono::milliseconds limit,
                                      QSqlError* error) {
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  classroom::StallGuard guard(db, limit);
  {
    std::lock_guard lock(mutex_);
    write->sendBegun = true;
  }
  watch(&guard);
  const auto sent = [&] {
    if (!db.transaction()) {
      *error = db.lastError();
      return false;
    }
    const std::optional<bool> fresh = TakeReceipt(db, write->receipt, error);
    if (!fresh || (*fresh && !statements_->insert(write->write, error))) return false;
    if (db.commit()) return true;
    *error = db.lastError();
    return false;
  }();
  watch(nullptr);
  if (sent) return Sent::Yes;
  // A connection that is gone has no transaction left to roll back.
  if (!classroom::ConnectionBroken(db)) db.rollback();
  return classroom::ConnectionLost(db, *error) ? Sent::Lost : Sent::Refused;
}

void ServerWriter::drainOutbox() {
  for (;;) {
    WritePtr write;
    {
      std::lock_guard lock(mutex_);
      if (outboxed_.empty() || stopping_) return;
      write = outboxed_.front();
    }
    QSqlError error;
    switch (send(write, std::chrono::milliseconds(options_.stallLimitMs), &error)) {
      case Sent::Yes:
        // Sent but still listed, it would be sent again: its receipt keeps
        // it from being counted twice.
        forget(write);
        {
          std::lock_guard lock(mutex_);
          outboxed_.pop_front();
          noteWaiting();
        }
        changed_.notify_all();
        break;
      case Sent::Lost:
        goOffline(error);
        return;
      case Sent::Refused:
        fail(classroom::ServerFaultReason(error));
        return;
    }
  }
}

void ServerWriter::writeQueue() {
  for (;;) {
    WritePtr write;
    bool closing = false;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      write = queue_.front();
      closing = stopping_;
    }
    bool sent = false;
    // Behind writes that wait in the outbox, a write waits there too.
    if (connected_ && outboxEmpty()) {
      const auto limit =
          closing ? std::min(kClosingStallLimit, std::chrono::milliseconds(options_.stallLimitMs))
                  : std::chrono::milliseconds(options_.stallLimitMs);
      QSqlError error;
      switch (send(write, limit, &error)) {
        case Sent::Yes:
          sent = true;
          break;
        case Sent::Lost:
          goOffline(error);
          break;
        case Sent::Refused:
          // Writing ends with the server's reason; this write and those
          // behind it are kept below, so nothing is lost.
          fail(classroom::ServerFaultReason(error));
          break;
      }
    }
    if (sent) {
      forget(write);  // kept in the outbox meanwhile, perhaps
      {
        std::lock_guard lock(mutex_);
        queue_.pop_front();
        ++committed_;
      }
      changed_.notify_all();
    } else if (!keepInOutbox(write)) {
      fail(QStringLiteral("нет связи с сервером класса, и файл %1 не записывается: %2")
               .arg(outbox_->path(), outbox_->fault()));
      {
        std::lock_guard lock(mutex_);
        queue_.clear();  // nowhere to keep it: the store has stopped writing
      }
      changed_.notify_all();
      return;
    }
  }
}

bool ServerWriter::keepInOutbox(const WritePtr& write) {
  {
    // The entry is made and noted under the file's lock: the keeper then
    // never makes it a second time.
    std::lock_guard file(fileMutex_);
    qint64 sequence = 0;
    {
      std::lock_guard lock(mutex_);
      sequence = write->sequence;  // the keeper's, already
    }
    if (sequence == 0) {
      const std::optional<qint64> added =
          outbox_->add(write->write.registration, classroom::kWriteKind,
                       classroom::OutboxPayload(OutboxWriteOf(write->write)), write->receipt);
      if (!added) return false;
      std::lock_guard lock(mutex_);
      write->sequence = *added;
    }
  }
  {
    std::lock_guard lock(mutex_);
    queue_.pop_front();
    outboxed_.push_back(write);
    ++committed_;
    noteWaiting();
  }
  changed_.notify_all();
  return true;
}

void ServerWriter::forget(const WritePtr& write) {
  std::lock_guard file(fileMutex_);
  qint64 sequence = 0;
  {
    std::lock_guard lock(mutex_);
    sequence = write->sequence;
  }
  if (sequence != 0) outbox_->remove(sequence);
}

void ServerWriter::fail(const QString& reason) {
  connected_ = false;
  dropStatements();
  QSqlDatabase::database(connectionName_, false).close();
  {
    std::lock_guard lock(mutex_);
    if (!failure_.isEmpty()) return;
    failure_ = reason;
    // Posted before the queue empties: a flush() that returns with the
    // fault finds its notice already on the way.
    if (handlers_.failed)
      QMetaObject::invokeMethod(
          context_.get(), [this, reason] { handlers_.failed(reason); }, Qt::QueuedConnection);
  }
  changed_.notify_all();
}

}  // namespace progress
