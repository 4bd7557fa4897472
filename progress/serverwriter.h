#pragma once
// The thread that sends the learners' writes to the classroom server, so
// the window never waits for the network: the sibling of ProgressWriter for
// a store on the server. It has the server connection and the outbox of
// its own.
//
// Outbox first: the thread keeps every write queued in the outbox file
// before it sends anything, and sends only from there, oldest first. While
// a send waits for the server's answer the thread goes on keeping what is
// queued meanwhile, so a power cut during a slow or silent send loses
// nothing. A send is one call of the server's zorban_send: one round trip
// for everything waiting (up to a batch), each write with its receipt (a
// write sent twice is kept once) and the memory rows computed here from the
// server's. A server that does not answer in time, or a connection lost,
// leaves the writes in the outbox; the server is tried again every retry
// interval whether or not the learner goes on answering.
//
// A write counts as saved once it is on the server or in the outbox. Only
// one thread queues (the store's); it learns of a lost or regained server
// and of a failed write through queued calls, and reads what is not yet on
// the server (pending()) to show it with the server's rows.

#include "classroom/outbox.h"
#include "classroom/outboxcodec.h"
#include "classroom/serversettings.h"
#include "learning/fsrs.h"
#include "progress/progresswriter.h"

#include <QObject>
#include <QSet>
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
#include <set>
#include <thread>
#include <vector>

namespace progress {

// A write on its way to the server, with the receipt it is sent with.
struct ServerWrite {
  QueuedWrite write;
  QString receipt;
  qint64 sequence = 0;  // its entry in the outbox file, once kept there
  // A send has begun (or may have, in an earlier run): the server may hold
  // it, which only its receipt tells.
  bool sendBegun = false;
  // It waited for the server (kept while the server was away, or left from
  // an earlier run): the status bar says so until it is sent.
  bool waited = false;
  // A log-in made while the store could not ask the server: the server
  // gives the registration that write.registration (negative) stands for.
  std::optional<classroom::OutboxLogIn> logIn;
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
    // The most writes one call sends.
    int batchLimit = 250;
  };
  struct Handlers {
    std::function<void()> serverChanged;                // waiting() changed
    std::function<void(const QString& reason)> failed;  // writing has ended
    // The server gave the registration a provisional one stands for.
    std::function<void(int provisional, int id)> resolved;
    // The server took a send.
    std::function<void()> taken;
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
  // Runs `whileHeld` between two sends, with the receipts of the writes
  // not on the server then: what the server holds meanwhile is exactly
  // every other write (a read copy's snapshot). Any thread; a send under
  // way is waited for, until `stop` says so (then false, nothing run).
  bool holdSends(const std::function<void(const QSet<QString>& pending)>& whileHeld,
                 const std::function<bool()>& stop);
  qint64 pendingCount() const;
  // Writes on the server or in the outbox since the writer started.
  quint64 committed() const;
  // Calls of the server that carried writes, since the writer started.
  quint64 sends() const;

  // A log-in (or a registration) the store could not ask the server for:
  // a provisional registration (negative) at once, which the writes carry
  // until the thread has asked the server, in order, for the real one.
  int logInLater(int number, const QString& name, const QDateTime& when, bool registration);
  // The registration the server gave a provisional one, once it has.
  std::optional<int> resolved(int provisional) const;
  // True while a log-in waits for the server.
  bool logInWaiting() const;

  // The registrations this PC has seen, so a learner can log in while the
  // server is away; remembered in the outbox file by the thread.
  void rememberLearner(int number, const classroom::KnownLearner& learner);
  std::optional<classroom::KnownLearner> knownLearner(int number) const;

 private:
  using Clock = std::chrono::steady_clock;
  using WritePtr = std::shared_ptr<ServerWrite>;
  struct MemoryRow {
    double stability = 0;
    double difficulty = 0;
    qint64 lastDay = 0;
  };
  // A question's memory row as the server holds it; nullopt: none yet.
  using Memories = std::map<std::pair<int, QString>, std::optional<MemoryRow>>;

  void run();
  void load();
  void rememberLearners();
  // Writes what is queued to the outbox file, and takes it for sending.
  void keepQueued();
  // Writes to the file what it refused before (the server is lost now).
  void keepUnkept();
  // Under the lock: all queued is on the server, or kept while it is away.
  bool settled() const;
  void connect();
  // Whether the open connection still answers; goes offline when not.
  void check();
  void goOffline(const QSqlError& error);
  void setOnline(bool online, const QString& reason);
  // Under the lock: tells the store when waiting() has changed.
  void noteWaiting();
  // Sends the outbox, a batch a call, until it is empty or the server is
  // lost; `closing` gives a silent server little time.
  void sendOutbox(bool closing);
  // Reads the memory rows of the batch's learners not read yet on this
  // connection; false when the call failed (and the writer went offline).
  bool readMemories(const std::vector<WritePtr>& batch, Clock::time_point deadline);
  // The weights `learner`'s memory uses: their own, the installation's or
  // the defaults.
  learning::fsrs::Weights weightsOf(int learner) const;
  // After new weights reached the server: the memory they cover, replayed
  // on this PC and kept there in one call; the rows read so far are stale.
  void replayMemories(const std::vector<WritePtr>& batch, Clock::time_point deadline);
  // The call's argument: the writes with their receipts and memory rows;
  // `after` gets the rows they leave.
  QString sendArgument(const std::vector<WritePtr>& batch, Memories* after) const;
  // Drops sent writes from the list; their entries leave the file with the
  // next writes kept, or once the thread has nothing else to do.
  void sent(const std::vector<WritePtr>& writes);
  void forgetSent();
  // Asks the server for a log-in's registration; false when the call
  // failed (and the writer went offline).
  bool resolveLogIn(const WritePtr& logIn, Clock::time_point deadline);
  // What the thread does while a call waits for the server.
  void meanwhile(Clock::time_point& deadline);
  void fail(const QString& reason);

  Options options_;
  Handlers handlers_;
  QString connectionName_;
  // Lives on the creating thread: the notices are delivered through it.
  std::unique_ptr<QObject> context_;

  // The writer thread's own.
  std::unique_ptr<classroom::Outbox> outbox_;
  bool connected_ = false;
  Clock::time_point nextTry_;
  // Entries of the file the server has taken, not yet removed: one sync of
  // the file then serves both. Sent again after a crash, the receipts tell.
  std::vector<qint64> sentEntries_;
  Memories memories_;       // read on this connection, or written through it
  std::set<int> memoryOf_;  // the learners whose rows memories_ holds
  // The fitted weights (0: the installation's), read once a connection.
  std::map<int, learning::fsrs::Weights> weights_;
  bool weightsRead_ = false;

  std::mutex sendGate_;  // held by the thread through a send and its answer
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<WritePtr>
      outboxed_;  // taken for sending, oldest first; in the file unless its sequence is 0
  std::deque<WritePtr> queue_;  // queued, not yet in the outbox file
  std::map<int, classroom::KnownLearner> known_;
  std::map<int, int> resolved_;  // provisional registration: the server's
  std::vector<std::pair<int, classroom::KnownLearner>> toRemember_;
  quint64 committed_ = 0;
  quint64 sends_ = 0;
  qint64 waitedCount_ = 0;  // of outboxed_ that waited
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
  std::thread thread_;
};

}  // namespace progress
