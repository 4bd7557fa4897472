#pragma once
// The thread that sends the learners' writes to the classroom server, so
// the window never waits for the network: the sibling of ProgressWriter for
// a store on the server. It has the server connection and the outbox of
// its own. Writes are taken in the order they were queued, one transaction
// each with its receipt (a write sent twice is kept once). A write the
// server cannot take (connection lost, or cut by the stall guard) goes to
// the outbox, and everything after it too, so the order holds; the outbox
// is sent first once the server answers again, tried every retry interval
// whether or not the learner goes on answering.
//
// A write that waits in the queue behind a send the server does not answer
// is kept in the outbox file meanwhile by a second thread (the keeper), so
// a power cut during a stall loses nothing; its receipt keeps it from
// counting twice when the hanging send did reach the server.
//
// A write counts as saved once it is on the server or in the outbox. Only
// one thread queues (the store's); it learns of a lost or regained server
// and of a failed write through queued calls, and reads what is not yet on
// the server (pending()) to show it with the server's rows.

#include "classroom/outbox.h"
#include "classroom/serversettings.h"
#include "progress/progresswriter.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace classroom {
class StallGuard;
}  // namespace classroom

namespace progress {

struct StoreStatements;

// A write on its way to the server, with the receipt it is sent with.
struct ServerWrite {
  QueuedWrite write;
  QString receipt;
  qint64 sequence = 0;  // its entry in the outbox file, once kept there
  // A send has begun (or may have, in an earlier run): the server may hold
  // it, which only its receipt tells.
  bool sendBegun = false;
  std::chrono::steady_clock::time_point queuedAt{};
};
using ServerWritePtr = std::shared_ptr<const ServerWrite>;

class ServerWriter {
 public:
  struct Options {
    classroom::ServerSettings server;
    QString outboxPath;
    int retryIntervalMs = 10000;
    int stallLimitMs = 5000;
    // Empty when the store's own connection reached the server at opening;
    // otherwise why not, and the first try waits a retry interval.
    QString offlineReason;
    // A write still queued this long (the thread waits for the server) is
    // kept in the outbox file meanwhile, by a thread of its own.
    int keepAfterMs = 200;
  };
  struct Handlers {
    std::function<void()> serverChanged;                // waiting() changed
    std::function<void(const QString& reason)> failed;  // writing has ended
  };

  // Starts the thread and waits until it has read the outbox.
  ServerWriter(Options options, Handlers handlers);
  // Sends what is still queued, or keeps it in the outbox, then ends the
  // thread; a server that does not answer is given little time.
  ~ServerWriter();
  ServerWriter(const ServerWriter&) = delete;
  ServerWriter& operator=(const ServerWriter&) = delete;

  // False once writing has failed.
  bool enqueue(QueuedWrite write, QString receipt);
  // Waits until everything queued is on the server or in the outbox; false
  // when writing has failed.
  bool flush();
  // As flush(), waiting no longer than `limit`; true when all was written.
  bool flushWithin(std::chrono::milliseconds limit);
  // Tries the server now and waits for the try (tools and tests; the
  // thread tries by itself); true when nothing is left waiting.
  bool sendPending();
  // Why writing failed; empty before.
  QString failure() const;
  // Waits up to `limit` until every write queued is on the server or kept
  // in the outbox file, which a send the server does not answer does not
  // hold up; true when so.
  bool awaitKept(std::chrono::milliseconds limit);
  // Waits up to `limit` for the thread's first try of the server (the
  // store's opening); true once it was tried.
  bool awaitFirstTry(std::chrono::milliseconds limit);
  // How many times the thread has reached the server. The store's own
  // connection is opened again only once this has grown since it was lost,
  // so the window never waits for a server the writer cannot reach.
  quint64 reached() const;
  // Asks the thread to see now whether the server answers (a read of the
  // store was cut, or found it away); returns at once.
  void probe();

  // Whether the last try reached the server; offlineReason() says why not.
  bool online() const;
  QString offlineReason() const;
  // True while writes wait in the outbox: the server is away, or has not
  // taken them all yet. Told by serverChanged when it changes.
  bool waiting() const;
  // The writes not yet on the server, oldest first: the outbox's, then the
  // queue's.
  std::vector<ServerWritePtr> pending() const;
  bool sendBegun(const ServerWritePtr& write) const;
  qint64 pendingCount() const;
  // Writes on the server or in the outbox since the writer started.
  quint64 committed() const;

  // The registrations this PC has seen, so a learner can log in while the
  // server is away; remembered in the outbox file by the thread.
  void rememberLearner(int number, const classroom::KnownLearner& learner);
  std::optional<classroom::KnownLearner> knownLearner(int number) const;

 private:
  using Clock = std::chrono::steady_clock;
  using WritePtr = std::shared_ptr<ServerWrite>;
  enum class Sent { Yes, Lost, Refused };

  void run();
  // The keeper's thread: writes that wait behind a send to the outbox file.
  void keep();
  void load();
  void rememberLearners();
  void connect();
  // Whether the open connection still answers; goes offline when not.
  void check();
  // The guard of the transaction under way, so a closing store can cut it.
  void watch(classroom::StallGuard* guard);
  void dropStatements();
  void goOffline(const QSqlError& error);
  void setOnline(bool online, const QString& reason);
  // Under the lock: tells the store when waiting() has changed.
  void noteWaiting();
  void drainOutbox();
  void writeQueue();
  Sent send(const WritePtr& write, std::chrono::milliseconds limit, QSqlError* error);
  bool keepInOutbox(const WritePtr& write);
  // Removes a sent write's entry from the outbox file, if it has one.
  void forget(const WritePtr& write);
  void fail(const QString& reason);
  bool outboxEmpty() const;

  Options options_;
  Handlers handlers_;
  QString connectionName_;
  // Lives on the creating thread: the notices are delivered through it.
  std::unique_ptr<QObject> context_;

  // The writer thread's own.
  std::unique_ptr<classroom::Outbox> outbox_;
  std::unique_ptr<StoreStatements> statements_;
  bool connected_ = false;
  Clock::time_point nextTry_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<WritePtr> outboxed_;  // kept in the outbox file, oldest first
  std::deque<WritePtr> queue_;     // neither sent nor kept yet
  std::map<int, classroom::KnownLearner> known_;
  std::vector<std::pair<int, classroom::KnownLearner>> toRemember_;
  quint64 committed_ = 0;
  quint64 triesAsked_ = 0;
  quint64 triesDone_ = 0;
  quint64 reached_ = 0;
  bool firstTried_ = false;
  bool probeAsked_ = false;
  bool loaded_ = false;
  bool stopping_ = false;
  bool online_ = false;
  bool saidWaiting_ = false;
  QString offlineReason_;
  QString failure_;
  classroom::StallGuard* activeGuard_ = nullptr;  // of the send under way
  std::thread thread_;
  // Held while the outbox file is written or its entries removed, so an
  // entry is kept once and in the queue's order.
  std::mutex fileMutex_;
  // Wakes the keeper only for a new write or the end, not for every commit.
  std::condition_variable keeperWake_;
  std::thread keeper_;
};

}  // namespace progress
