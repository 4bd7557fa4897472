#include "progress/serverwriter.h"

#include "classroom/outboxcodec.h"
#include "classroom/servercall.h"
#include "classroom/serverconnection.h"
#include "classroom/stallguard.h"
#include "classroom/storewrites.h"
#include "learning/learningstore.h"
#include "learning/memoryplan.h"
#include "platform/connectionname.h"
#include "progress/schemaupgrade.h"
#include "progress/storestatements.h"
#include "tickets/studycodes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <thread>
#include <utility>

namespace progress {

namespace {

// A store closing gives a server that does not answer this long; what it
// has not taken by then is kept in the outbox.
constexpr std::chrono::milliseconds kClosingStallLimit{1000};
// Tries of a server that refuses at once are spaced at least this much.
constexpr int kShortestRetryMs = 20;
// A call the server answers with "taken nothing" this often in a row (its
// rows keep moving under it) waits for the next try.
constexpr int kMostResends = 8;
// Entries the server took leave the outbox file after this long without a
// new write, or with the next write kept.
constexpr std::chrono::milliseconds kForgetSentAfter{500};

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

classroom::Outbox::NewEntry EntryOf(const ServerWrite& write) {
  if (write.logIn)
    return {write.write.registration, classroom::kLogInKind, classroom::LogInPayload(*write.logIn),
            write.receipt};
  return {write.write.registration, classroom::kWriteKind,
          classroom::OutboxPayload(OutboxWriteOf(write.write)), write.receipt};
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
  options_.batchLimit = std::max(options_.batchLimit, 1);
  nextTry_ = Clock::now() + (online_ ? Clock::duration::zero()
                                     : std::chrono::milliseconds(options_.retryIntervalMs));
  thread_ = std::thread([this] { run(); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return loaded_; });
}

ServerWriter::~ServerWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool ServerWriter::enqueue(QueuedWrite write, QString receipt) {
  {
    std::lock_guard lock(mutex_);
    if (!failure_.isEmpty()) return false;
    queue_.push_back(std::make_shared<ServerWrite>(
        ServerWrite{std::move(write), std::move(receipt), 0, false, false, std::nullopt}));
  }
  changed_.notify_all();
  return true;
}

bool ServerWriter::settled() const {
  return queue_.empty() && (outboxed_.empty() || !online_ || !failure_.isEmpty());
}

bool ServerWriter::flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return settled(); });
  return failure_.isEmpty();
}

bool ServerWriter::flushWithin(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return settled(); }) && failure_.isEmpty();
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
  return changed_.wait_for(lock, limit, [this] { return queue_.empty(); });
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

quint64 ServerWriter::sends() const {
  std::lock_guard lock(mutex_);
  return sends_;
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

int ServerWriter::logInLater(int number, const QString& name, const QDateTime& when,
                             bool registration) {
  // Unique among this PC's provisional ones across its runs, as good as.
  const int provisional = -static_cast<int>(QRandomGenerator::global()->bounded(1, 0x7FFFFFFF));
  auto write = std::make_shared<ServerWrite>();
  write->write.registration = provisional;
  write->logIn = classroom::OutboxLogIn{number, name, Millis(when), registration};
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(write));
  }
  changed_.notify_all();
  return provisional;
}

std::optional<int> ServerWriter::resolved(int provisional) const {
  std::lock_guard lock(mutex_);
  const auto found = resolved_.find(provisional);
  if (found == resolved_.end()) return std::nullopt;
  return found->second;
}

bool ServerWriter::logInWaiting() const {
  std::lock_guard lock(mutex_);
  const auto isLogIn = [](const WritePtr& write) { return write->logIn.has_value(); };
  return std::any_of(outboxed_.begin(), outboxed_.end(), isLogIn) ||
         std::any_of(queue_.begin(), queue_.end(), isLogIn);
}

void ServerWriter::load() {
  outbox_ = std::make_unique<classroom::Outbox>(options_.outboxPath, options_.server.describe());
  std::deque<WritePtr> kept;
  for (const classroom::OutboxEntry& entry : outbox_->pending()) {
    auto write = std::make_shared<ServerWrite>(
        ServerWrite{WriteOf(entry.learner, classroom::LearnerWriteOf(entry.payload)), entry.receipt,
                    entry.sequence, true, true, std::nullopt});
    if (entry.kind == classroom::kLogInKind) write->logIn = classroom::LogInOf(entry.payload);
    kept.push_back(std::move(write));
  }
  std::map<int, int> resolved;
  for (const auto& [provisional, id] : outbox_->provisionals()) resolved[provisional] = id;
  std::map<int, classroom::KnownLearner> known;
  for (auto& [number, learner] : outbox_->knownLearners()) known[number] = learner;
  {
    std::lock_guard lock(mutex_);
    outboxed_ = std::move(kept);
    waitedCount_ = static_cast<qint64>(outboxed_.size());
    known_ = std::move(known);
    resolved_ = std::move(resolved);
    saidWaiting_ = !online_ || waitedCount_ > 0;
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
    bool stopping = false;
    bool quiet = false;  // woken by no write for a moment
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
      // Sent entries leave the file once a moment passes without a write.
      const auto idle = Clock::now() + kForgetSentAfter;
      if (!connected_ && failure_.isEmpty())
        changed_.wait_until(lock, sentEntries_.empty() ? nextTry_ : std::min(nextTry_, idle),
                            ready);
      else if (!sentEntries_.empty())
        changed_.wait_until(lock, idle, ready);
      else
        changed_.wait(lock, ready);
      quiet = !ready();
      tryAsked = triesAsked_;
      probe = std::exchange(probeAsked_, false);
      stopping = stopping_;
    }
    rememberLearners();
    keepQueued();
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
    if (connected_ && failure().isEmpty()) sendOutbox(stopping);
    keepQueued();
    if (asked || stopping || quiet) forgetSent();
    if (asked) {
      {
        std::lock_guard lock(mutex_);
        triesDone_ = tryAsked;
      }
      changed_.notify_all();
    }
    if (stopping) break;
  }
  outbox_.reset();
  QSqlDatabase::database(connectionName_, false).close();
  QSqlDatabase::removeDatabase(connectionName_);
}

void ServerWriter::rememberLearners() {
  std::vector<std::pair<int, classroom::KnownLearner>> learners;
  {
    std::lock_guard lock(mutex_);
    learners.swap(toRemember_);
  }
  for (const auto& [number, learner] : learners) outbox_->rememberLearner(number, learner);
}

void ServerWriter::keepQueued() {
  std::vector<WritePtr> queued;
  {
    std::lock_guard lock(mutex_);
    queued.assign(queue_.begin(), queue_.end());
  }
  if (queued.empty()) return;
  // One transaction for all that came meanwhile: a busy class costs one
  // sync of the file per turn of the thread, not one per answer.
  std::vector<classroom::Outbox::NewEntry> entries;
  for (const WritePtr& write : queued) entries.push_back(EntryOf(*write));
  const std::optional<std::vector<qint64>> sequences = outbox_->addAll(entries, sentEntries_);
  if (sequences) sentEntries_.clear();
  {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < queued.size(); ++i) {
      // Without the file the write is sent from memory while the server
      // answers.
      if (sequences) queued[i]->sequence = sequences->at(i);
      if (!connected_) {
        queued[i]->waited = true;
        ++waitedCount_;
      }
      queue_.pop_front();
      outboxed_.push_back(queued[i]);
    }
    committed_ += static_cast<quint64>(std::count_if(
        queued.begin(), queued.end(), [](const WritePtr& write) { return !write->logIn; }));
    noteWaiting();
  }
  changed_.notify_all();
  if (!sequences && !connected_) {
    fail(QStringLiteral("нет связи с сервером класса, и файл %1 не записывается: %2")
             .arg(outbox_->path(), outbox_->fault()));
  }
}

void ServerWriter::keepUnkept() {
  std::vector<WritePtr> unkept;
  {
    std::lock_guard lock(mutex_);
    for (const WritePtr& write : outboxed_)
      if (write->sequence == 0) unkept.push_back(write);
  }
  if (unkept.empty()) return;
  std::vector<classroom::Outbox::NewEntry> entries;
  for (const WritePtr& write : unkept) entries.push_back(EntryOf(*write));
  const std::optional<std::vector<qint64>> sequences = outbox_->addAll(entries);
  if (!sequences) {
    fail(QStringLiteral("нет связи с сервером класса, и файл %1 не записывается: %2")
             .arg(outbox_->path(), outbox_->fault()));
    return;
  }
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < unkept.size(); ++i) unkept[i]->sequence = sequences->at(i);
}

void ServerWriter::connect() {
  QSqlError error;
  memories_.clear();
  memoryOf_.clear();
  weights_.clear();
  weightsRead_ = false;
  if (!classroom::OpenServerConnection(options_.server, connectionName_, &error)) {
    goOffline(error);
    return;
  }
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  const std::optional<int> version = [&] {
    classroom::StallGuard guard(db, std::chrono::milliseconds(options_.stallLimitMs));
    return PrepareServerSchema(db, &error);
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
  connected_ = true;
  setOnline(true, QString());
}

void ServerWriter::check() {
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  const classroom::CallAnswer answer =
      classroom::CallServer(db, QStringLiteral("SELECT $1::text"), {QStringLiteral("1")},
                            Clock::now() + std::chrono::milliseconds(options_.stallLimitMs),
                            [this](Clock::time_point& deadline) { meanwhile(deadline); });
  if (answer.answered) {
    {
      std::lock_guard lock(mutex_);
      ++reached_;
    }
    changed_.notify_all();
  } else if (classroom::ConnectionLost(db, answer.error)) {
    goOffline(answer.error);
  }
}

void ServerWriter::goOffline(const QSqlError& error) {
  QSqlDatabase::database(connectionName_, false).close();
  keepUnkept();
  {
    std::lock_guard lock(mutex_);
    for (const WritePtr& write : outboxed_)
      if (!std::exchange(write->waited, true)) ++waitedCount_;
  }
  connected_ = false;
  nextTry_ = Clock::now() + std::chrono::milliseconds(options_.retryIntervalMs);
  setOnline(false, classroom::ServerFaultReason(error));
}

void ServerWriter::setOnline(bool online, const QString& reason) {
  {
    std::lock_guard lock(mutex_);
    online_ = online;
    offlineReason_ = reason;
    noteWaiting();
  }
  changed_.notify_all();
}

void ServerWriter::noteWaiting() {
  const bool waiting = !online_ || waitedCount_ > 0;
  if (waiting == saidWaiting_) return;
  saidWaiting_ = waiting;
  if (handlers_.serverChanged)
    QMetaObject::invokeMethod(
        context_.get(), [this] { handlers_.serverChanged(); }, Qt::QueuedConnection);
}

bool ServerWriter::holdSends(const std::function<void(const QSet<QString>& pending)>& whileHeld,
                             const std::function<bool()>& stop) {
  // Asked again every few milliseconds rather than waited on with a time
  // limit: ThreadSanitizer does not see the lock of a timed wait, and the
  // asker (the read copy's thread) must look at `stop` meanwhile.
  std::unique_lock gate(sendGate_, std::defer_lock);
  while (!gate.try_lock()) {
    if (stop()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  QSet<QString> pending;
  {
    std::lock_guard lock(mutex_);
    for (const auto* list : {&outboxed_, &queue_})
      for (const WritePtr& write : *list) pending.insert(write->receipt);
  }
  whileHeld(pending);
  return true;
}

bool ServerWriter::waiting() const {
  std::lock_guard lock(mutex_);
  return !online_ || waitedCount_ > 0;
}

void ServerWriter::meanwhile(Clock::time_point& deadline) {
  keepQueued();
  std::lock_guard lock(mutex_);
  if (stopping_) deadline = std::min(deadline, Clock::now() + kClosingStallLimit);
}

bool ServerWriter::readMemories(const std::vector<WritePtr>& batch, Clock::time_point deadline) {
  QStringList learners;
  std::set<int> asked;
  for (const WritePtr& write : batch)
    if (!write->write.answers.empty() && !memoryOf_.count(write->write.registration) &&
        asked.insert(write->write.registration).second)
      learners << QString::number(write->write.registration);
  if (learners.isEmpty()) return true;
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (!weightsRead_) {
    const classroom::CallAnswer read = classroom::CallServer(
        db,
        QStringLiteral("SELECT COALESCE(json_agg(json_build_array(learner, weights))::text, '[]')"
                       " FROM memory_weights"),
        {}, deadline, [this](Clock::time_point& until) { meanwhile(until); });
    if (!read.answered && classroom::ConnectionLost(db, read.error)) {
      goOffline(read.error);
      return false;
    }
    // A table this role may not read leaves the defaults, as on the file.
    for (const QJsonValue& value : QJsonDocument::fromJson(read.value.toUtf8()).array())
      if (const auto weights = learning::WeightsFromText(value.toArray().at(1).toString()))
        weights_[value.toArray().at(0).toInt()] = *weights;
    weightsRead_ = true;
  }
  const classroom::CallAnswer answer = classroom::CallServer(
      db,
      QStringLiteral("SELECT COALESCE(json_agg(json_build_array(learner, question, stability,"
                     " difficulty, last_day))::text, '[]') FROM question_memory"
                     " WHERE learner = ANY(CAST($1 AS integer[]))"),
      {QStringLiteral("{%1}").arg(learners.join(QLatin1Char(',')))}, deadline,
      [this](Clock::time_point& until) { meanwhile(until); });
  if (!answer.answered) {
    if (classroom::ConnectionLost(db, answer.error))
      goOffline(answer.error);
    else
      fail(classroom::ServerFaultReason(answer.error));
    return false;
  }
  for (const QJsonValue& value : QJsonDocument::fromJson(answer.value.toUtf8()).array()) {
    const QJsonArray row = value.toArray();
    memories_[{row.at(0).toInt(), row.at(1).toString()}] = MemoryRow{
        row.at(2).toDouble(), row.at(3).toDouble(), static_cast<qint64>(row.at(4).toDouble())};
  }
  memoryOf_.insert(asked.begin(), asked.end());
  return true;
}

learning::fsrs::Weights ServerWriter::weightsOf(int learner) const {
  if (const auto own = weights_.find(learner); own != weights_.end()) return own->second;
  if (const auto all = weights_.find(0); all != weights_.end()) return all->second;
  return learning::fsrs::kDefaultWeights;
}

void ServerWriter::replayMemories(const std::vector<WritePtr>& batch, Clock::time_point deadline) {
  std::set<int> covered;
  for (const WritePtr& write : batch)
    if (write->write.aid && write->write.aid->kind == AidWrite::Kind::MemoryWeights)
      covered.insert(write->write.aid->weightsOf);
  if (covered.empty()) return;
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  // The installation's weights cover every learner.
  const std::set<int> learners = covered.count(0) ? std::set<int>{0} : covered;
  QJsonArray rows;
  for (const int learner : learners) {
    QSqlError error;
    const auto replayed = ReplayedMemories(db, learner, &error);
    // Not readable now: the memory follows the new weights from the next
    // answers on.
    if (!replayed) continue;
    for (const ReplayedMemory& m : *replayed)
      rows.append(QJsonArray{m.learner, m.question, m.stability, m.difficulty,
                             static_cast<double>(m.lastDay), static_cast<double>(m.dueDay)});
  }
  if (!rows.isEmpty())
    classroom::CallServer(db, classroom::ReplaceMemorySql(),
                          {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))},
                          deadline, [this](Clock::time_point& until) { meanwhile(until); });
  memories_.clear();
  memoryOf_.clear();
  weights_.clear();
  weightsRead_ = false;
}

QString ServerWriter::sendArgument(const std::vector<WritePtr>& batch, Memories* after) const {
  QJsonArray writes;
  for (const WritePtr& write : batch) {
    QJsonObject entry = classroom::OutboxPayload(OutboxWriteOf(write->write));
    const int learner = write->write.registration;
    QJsonArray memory;
    for (const TicketAnswerEvent& answer : write->write.answers) {
      const std::pair<int, QString> key{learner, answer.questionId};
      std::optional<MemoryRow> row;
      if (const auto moved = after->find(key); moved != after->end())
        row = moved->second;
      else if (const auto known = memories_.find(key); known != memories_.end())
        row = known->second;
      std::optional<learning::QuestionMemory> before;
      QJsonValue beforeValue = QJsonValue::Null;
      if (row) {
        before = learning::QuestionMemory{answer.questionId,
                                          {row->stability, row->difficulty},
                                          QDate::fromJulianDay(row->lastDay)};
        beforeValue =
            QJsonArray{row->stability, row->difficulty, static_cast<double>(row->lastDay)};
      }
      const learning::QuestionMemory next = learning::Remember(
          before, answer.questionId, answer.right, answer.time.date(), weightsOf(learner));
      const qint64 lastDay = next.lastReview.toJulianDay();
      memory.append(QJsonObject{
          {"before", beforeValue},
          {"after",
           QJsonArray{next.state.stability, next.state.difficulty, static_cast<double>(lastDay),
                      static_cast<double>(learning::DueDay(next).toJulianDay())}}});
      (*after)[key] = MemoryRow{next.state.stability, next.state.difficulty, lastDay};
    }
    entry.insert("receipt", write->receipt);
    entry.insert("learner", learner);
    entry.insert("memory", memory);
    writes.append(entry);
  }
  return QString::fromUtf8(QJsonDocument(writes).toJson(QJsonDocument::Compact));
}

void ServerWriter::sent(const std::vector<WritePtr>& writes) {
  for (const WritePtr& write : writes)
    if (write->sequence != 0) sentEntries_.push_back(write->sequence);
  {
    std::lock_guard lock(mutex_);
    for (const WritePtr& write : writes) {
      const auto at = std::find(outboxed_.begin(), outboxed_.end(), write);
      if (at == outboxed_.end()) continue;
      if (write->waited) --waitedCount_;
      outboxed_.erase(at);
    }
    noteWaiting();
  }
  changed_.notify_all();
  if (handlers_.taken && !writes.empty())
    QMetaObject::invokeMethod(
        context_.get(), [this] { handlers_.taken(); }, Qt::QueuedConnection);
}

bool ServerWriter::resolveLogIn(const WritePtr& logIn, Clock::time_point deadline) {
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  const classroom::OutboxLogIn& what = *logIn->logIn;
  const classroom::CallAnswer answer = classroom::CallServer(
      db, classroom::LogInSql(),
      {QString::number(what.number), what.name, QString::number(what.atMillis),
       QString::number(what.registration ? 1 : 0)},
      deadline, [this](Clock::time_point& until) { meanwhile(until); });
  bool taken = false;
  const int id = answer.value.toInt(&taken);
  if (!answer.answered || !taken) {
    if (!answer.answered && classroom::ConnectionLost(db, answer.error))
      goOffline(answer.error);
    else
      fail(classroom::ServerFaultReason(answer.error));
    return false;
  }
  const int provisional = logIn->write.registration;
  // Kept before the log-in leaves the outbox: the writes after it need it
  // after a restart too.
  if (!outbox_->rememberProvisional(provisional, id)) {
    fail(QStringLiteral("файл %1 не записывается: %2").arg(outbox_->path(), outbox_->fault()));
    return false;
  }
  const classroom::KnownLearner learner{id, what.name,
                                        QDateTime::fromMSecsSinceEpoch(what.atMillis)};
  outbox_->rememberLearner(what.number, learner);
  {
    std::lock_guard lock(mutex_);
    resolved_[provisional] = id;
    known_[what.number] = learner;
    if (handlers_.resolved)
      QMetaObject::invokeMethod(
          context_.get(), [this, provisional, id] { handlers_.resolved(provisional, id); },
          Qt::QueuedConnection);
  }
  sent({logIn});
  return true;
}

void ServerWriter::forgetSent() {
  // Still listed, a sent write would be sent again: its receipt keeps it
  // from being counted twice.
  if (!sentEntries_.empty() && outbox_->removeAll(sentEntries_)) sentEntries_.clear();
}

void ServerWriter::sendOutbox(bool closing) {
  int resends = 0;
  for (;;) {
    // The writes up to the next log-in, each under the registration the
    // server knows (`call`); a log-in first asks for its registration.
    std::vector<WritePtr> batch;
    std::vector<WritePtr> call;
    WritePtr logIn;
    {
      std::lock_guard lock(mutex_);
      for (const WritePtr& write : outboxed_) {
        if (static_cast<int>(batch.size()) >= options_.batchLimit) break;
        if (write->logIn) {
          if (batch.empty()) logIn = write;
          break;
        }
        const int registration = write->write.registration;
        if (registration < 0) {
          const auto found = resolved_.find(registration);
          // A log-in this PC no longer knows of: the write waits here.
          if (found == resolved_.end()) continue;
          auto mapped = std::make_shared<ServerWrite>(*write);
          mapped->write.registration = found->second;
          call.push_back(std::move(mapped));
        } else {
          call.push_back(write);
        }
        batch.push_back(write);
      }
    }
    const auto limit =
        closing ? std::min(kClosingStallLimit, std::chrono::milliseconds(options_.stallLimitMs))
                : std::chrono::milliseconds(options_.stallLimitMs);
    if (logIn) {
      if (!resolveLogIn(logIn, Clock::now() + limit)) return;
      continue;
    }
    if (batch.empty()) return;
    if (!readMemories(call, Clock::now() + limit)) return;
    Memories after;
    const QString argument = sendArgument(call, &after);
    // Until its answer is taken in: a snapshot then holds the writes sent.
    const std::unique_lock gate(sendGate_);
    {
      std::lock_guard lock(mutex_);
      for (const WritePtr& write : batch) write->sendBegun = true;
      ++sends_;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    const classroom::CallAnswer answer =
        classroom::CallServer(db, classroom::SendWritesSql(), {argument}, Clock::now() + limit,
                              [this](Clock::time_point& deadline) { meanwhile(deadline); });
    if (!answer.answered) {
      if (classroom::ConnectionLost(db, answer.error))
        goOffline(answer.error);
      else
        fail(classroom::ServerFaultReason(answer.error));
      return;
    }
    const QJsonObject result = QJsonDocument::fromJson(answer.value.toUtf8()).object();
    if (result.contains(QLatin1String("sent"))) {
      for (auto& [key, row] : after) memories_[key] = row;
      replayMemories(call, Clock::now() + limit);
      sent(batch);
      resends = 0;
      if (closing) return;
      continue;
    }
    if (++resends > kMostResends) {
      goOffline(QSqlError(QString(), QStringLiteral("сервер класса не принимает ответы"),
                          QSqlError::ConnectionError));
      return;
    }
    if (result.contains(QLatin1String("taken"))) {
      // An earlier call reached the server without its answer reaching
      // this PC: those writes are there, and the rows they moved too.
      QSet<QString> taken;
      for (const QJsonValue& receipt : result.value(QLatin1String("taken")).toArray())
        taken.insert(receipt.toString());
      std::vector<WritePtr> there;
      for (const WritePtr& write : batch)
        if (taken.contains(write->receipt)) there.push_back(write);
      sent(there);
      memories_.clear();
      memoryOf_.clear();
      continue;
    }
    // Another PC moved a row this batch builds on: computed again from it.
    for (const QJsonValue& value : result.value(QLatin1String("moved")).toArray()) {
      const QJsonArray moved = value.toArray();
      const QJsonArray row = moved.at(2).toArray();
      memories_[{moved.at(0).toInt(), moved.at(1).toString()}] =
          row.isEmpty()
              ? std::nullopt
              : std::optional<MemoryRow>(MemoryRow{row.at(0).toDouble(), row.at(1).toDouble(),
                                                   static_cast<qint64>(row.at(2).toDouble())});
    }
  }
}

void ServerWriter::fail(const QString& reason) {
  connected_ = false;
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
