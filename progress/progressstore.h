#pragma once
// The learners' progress: one SQLite database for the installation
// ("Base\progress.sqlite" in the content tree), read and written through
// Qt SQL. Every answer is queued for the writer thread, which commits it in
// a transaction of its own (WAL, synchronous=FULL); every finished ticket
// and exam too. Reads see the file's rows together with what is queued.
//
// Rows belong to a registration, not to a user number: numbers are handed
// out again after 99, and the old holder's rows keep the old name.
//
// When "Base\settings.ini" names a classroom server, the same store runs
// on PostgreSQL through Qt's QPSQL driver: the same schema, upgrade steps
// and statements (storestatements.h), one transaction per write, written
// by a thread of its own (serverwriter.h). Writes the server cannot take
// wait in the PC's outbox and are sent, in order and each once, when it
// answers again; reads see the server's rows plus the outbox and the
// queue.
//
// A file of an older layout is upgraded when opened for writing, after a
// copy of it is kept beside it (schemaupgrade.h). One that may not be
// written is read through an upgraded private copy. A file of a newer
// layout is read as it is and never written.

#include "classroom/serversettings.h"
#include "learning/marathon.h"
#include "progress/schemaupgrade.h"
#include "tickets/ticketevents.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QSqlError;
class QTemporaryDir;

namespace progress {

class ProgressWriter;
class ReadCopy;
class ServerWriter;
class StoreBackend;
struct QueuedWrite;

// The store's file in the content tree.
inline const QString kProgressFileName = QStringLiteral("Base\\progress.sqlite");

struct Registration {
  int id = 0;
  int number = 0;
  QString name;
  QDateTime since;
};

// What the writer thread has not yet committed, oldest first.
struct PendingWrites {
  struct Answer {
    int registration = 0;
    TicketAnswerEvent event;
  };
  struct Set {
    int registration = 0;
    TicketSetEvent event;
  };
  std::vector<Answer> answers;
  std::vector<Set> sets;
};

// Where the store lives: the file of the content tree, or the classroom
// server when one is configured.
struct StoreLocation {
  QString path;
  classroom::ServerSettings server;
  // The outbox for the server's writes; the user's data location when empty.
  QString outboxPath;
  // Whether the file's folder is on a network file system; asked of the
  // file system when not given.
  std::optional<bool> networkShare;
  // How often a PC without its server tries it again, and how long one
  // write's transaction may wait for it (on the writer's thread).
  int retryIntervalMs = 10000;
  int stallLimitMs = 5000;
  // What the window gives the server: a read (statistics, report, log-in)
  // before it shows what this PC holds, and the writer's first connection
  // when the store opens.
  int readLimitMs = 1000;
  int firstContactMs = 1000;
};

enum class StoreDriver { Sqlite, Postgres };

enum class StoreAccess {
  None,      // the file cannot be read: nothing is shown or written
  ReadOnly,  // read for the statistics, never written
  ReadWrite,
};

class ProgressStore {
 public:
  explicit ProgressStore(QString path);
  explicit ProgressStore(StoreLocation location);
  ~ProgressStore();
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  // Opens the file, creating it with the schema when it does not exist and
  // upgrading an older one.
  // Afterwards access() says what may be done and fault() why not more.
  void open();

  StoreAccess access() const { return access_; }
  bool canWrite() const { return access_ == StoreAccess::ReadWrite; }
  bool canRead() const { return access_ != StoreAccess::None; }
  // Why the store cannot be written (Russian, for the box); empty while
  // it can.
  const QString& fault() const { return fault_; }
  const QString& path() const { return path_; }
  // Where it lives, for a read on a connection of another thread.
  const StoreLocation& location() const { return location_; }
  // The layout version of the file (0 before open); kSchemaVersion once
  // upgraded.
  int fileVersion() const { return fileVersion_; }
  // Something to say once that is no fault (a tree on a network share).
  const QString& notice() const { return notice_; }

  // --- the classroom server ---
  bool onServer() const { return location_.server.configured(); }
  StoreDriver driver() const { return onServer() ? StoreDriver::Postgres : StoreDriver::Sqlite; }
  // True while writes wait in the outbox for the server: it does not
  // answer (offlineReason() says why), or has not taken them all yet.
  bool offline() const;
  QString offlineReason() const;
  // Writes not yet on the server: in the outbox or queued.
  qint64 pendingCount() const;
  // Tries the server now and sends what the outbox holds, waiting for the
  // try (tools and tests: the writer tries by itself every retry
  // interval); true when nothing is left waiting.
  bool sendPending();
  // Called on this store's thread when offline() changes.
  void setServerChangedHandler(std::function<void()> handler) {
    serverChanged_ = std::move(handler);
  }
  // A log-in (or registration) the store could not ask the server for at
  // once gets a provisional registration (a negative id), which the writes
  // carry until the server has given the real one; called on this store's
  // thread then.
  void setRegistrationResolvedHandler(std::function<void(int provisional, int id)> handler) {
    registrationResolved_ = std::move(handler);
  }

  // --- registrations ---
  // A new registration of `number` to `name`; nullopt when it cannot be
  // written.
  std::optional<int> addRegistration(int number, const QString& name, const QDateTime& when);
  // The latest registration of `number`, if any.
  std::optional<Registration> latestRegistration(int number);
  // The registration a log-in continues: the latest of `number` when it
  // carries `name`; otherwise the number has changed hands outside the
  // registration dialog, and a new registration begins (when writable).
  std::optional<Registration> registrationForLogIn(int number, const QString& name,
                                                   const QDateTime& when);
  std::vector<Registration> registrations();

  // --- what the learner does: queued for the writer thread, in order;
  // false when the store no longer writes (fault() says why). A write
  // that fails later ends writing and calls the write-failed handler ---
  bool recordAnswer(int registration, const TicketAnswerEvent& answer);
  // Many answers in one transaction (imports, benchmarks).
  bool recordAnswers(int registration, const std::vector<TicketAnswerEvent>& answers);
  bool recordSet(int registration, const TicketSetEvent& set);
  // A question starred ("Избранное") or no longer.
  bool recordStar(int registration, const QString& question, bool starred, const QDateTime& when);
  // A new marathon run, or where the current one stands. A marathon's
  // answer waits for the place that follows it in the same turn of the
  // event loop, so that one key press is one write (one transaction); it
  // goes alone at the turn's end, or before any other write or read.
  bool recordMarathon(int registration, const learning::MarathonState& run);
  bool recordMarathonPlace(int registration, int position, int mistakes);
  // The memory model's weights fitted to the answers of `weightsOf` (0:
  // the installation's), written by `registration`; the memory of every
  // question they cover is replayed with them in the same transaction.
  bool recordMemoryWeights(int registration, int weightsOf, const QString& weights, qint64 reviews,
                           double logLoss, const QDateTime& when);
  // Waits until everything queued is written; false when a write failed
  // (the store has then stopped writing).
  bool flush();
  // How many writes (answers, batches, sets) have been committed.
  quint64 committedWrites() const;
  // Called on this store's thread after a queued write failed.
  void setWriteFailedHandler(std::function<void()> handler) { writeFailed_ = std::move(handler); }

  // --- the windows' copy of the server's rows (readcopy.h) ---
  // Asks for the rows of `registration` (of every learner when 0) to be
  // copied from the server anew, off this thread; `refreshed` of
  // readCopy() says when they are in (the request's number, for
  // ReadCopy::holds). Nothing on a store file (0).
  quint64 refreshCopy(int registration = 0);
  // The copy, for its `refreshed` signal; null on a store file.
  ReadCopy* readCopy() const { return copy_.get(); }
  // False while the copy has not been refreshed this session: what the
  // reads show is not current yet. Always true on a store file.
  bool current() const;

  // The reading connection, of this store's thread.
  QSqlDatabase database() const;
  // Runs `reader` in one read transaction of the reading connection, with
  // the queued writes that transaction does not yet hold; what it sees is
  // what has been written plus what is queued, never a write twice.
  using Reader = std::function<void(const QSqlDatabase&, const PendingWrites&)>;
  void read(const Reader& reader) const;
  // Runs `reader` over the tables once what is queued is written (the
  // learning aids' tables, which the queued writes do not show). On the
  // server neither the writes nor the read keep the window long: past a
  // moment it reads what is there, or, without the server, the schema with
  // no rows, and says so by returning false. A table that cannot be read
  // throws platform::ContentError.
  bool readTables(const std::function<void(const QSqlDatabase&)>& reader);

 private:
  bool openConnection(const QString& file, bool readOnly);
  void closeConnection();
  bool prepareForWriting();
  bool upgrade();
  // Reads an older file that may not be written through an upgraded copy.
  void readUpgradedCopy();
  void startWriter();
  bool enqueue(int registration, std::vector<TicketAnswerEvent> answers,
               std::optional<TicketSetEvent> set);
  // Ends writing with the reason the error gives; always false.
  bool fail(const QSqlError& error);
  bool enqueueWrite(QueuedWrite write);
  bool send(QueuedWrite write);
  // Queues the marathon's answer held for its place, if any.
  bool releaseHeld();
  void failWith(StoreAccess access, const QString& reason);

  // The server's side (progressserver.cpp).
  void openServer();
  void startServerWriter();
  // The reading connection; false while the server is away.
  bool connectServer();
  void dropServerConnection(const QSqlError& error);
  bool lostConnection(const QSqlError& error) const;
  void rememberLearner(const Registration& registration);
  std::optional<Registration> knownLearner(int number) const;
  // A provisional registration, the writer asked to get the real one.
  int registerLater(int number, const QString& name, const QDateTime& when, bool registration);
  // The server's registration of a provisional one, once known; else it.
  int serverRegistration(int registration) const;
  // The schema with no rows, for reads while the server is away.
  QSqlDatabase emptyDatabase() const;
  // The read copy's connection of this thread; invalid without a copy.
  QSqlDatabase copyDatabase() const;
  void readServer(const Reader& reader);
  // The one read over a snapshot: `reader` gets the writes that are not in
  // it yet, and the transaction ends however the reader ends.
  void readSnapshot(QSqlDatabase db, const Reader& reader) const;
  // Every write not yet in the store, for a read without it.
  PendingWrites allWaiting() const;
  bool readServerTables(const std::function<void(const QSqlDatabase&)>& reader);
  std::chrono::milliseconds readLimit() const;

  StoreLocation location_;
  QString path_;
  QString connectionName_;
  QString notice_;
  StoreAccess access_ = StoreAccess::None;
  QString fault_;
  int fileVersion_ = 0;
  std::unique_ptr<QTemporaryDir> copyDir_;  // holds the upgraded copy, if read
  std::function<void()> writeFailed_;
  std::function<void()> serverChanged_;
  std::function<void(int provisional, int id)> registrationResolved_;
  std::unique_ptr<ProgressWriter> writer_;
  // The read overlay's side of the writer in use.
  std::unique_ptr<StoreBackend> backend_;
  std::unique_ptr<QueuedWrite> heldAnswer_;  // a marathon's, until its place
  std::unique_ptr<QObject> turnContext_;     // its release at the turn's end

  // The server's: the reading connection, and the writer.
  std::unique_ptr<ServerWriter> serverWriter_;
  std::unique_ptr<ReadCopy> copy_;
  bool connected_ = false;
  QString offlineReason_;    // of the reading connection
  quint64 seenReached_ = 0;  // the writer's reached() when this connection was last opened
  std::map<int, Registration> provisional_;  // by number, this run's
};

// The reason, in Russian, that an SQLite error gives for the box.
QString FaultReason(const QSqlError& error);

}  // namespace progress
