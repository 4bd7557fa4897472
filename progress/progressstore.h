#pragma once
// The learners' progress: one SQLite database for the installation
// ("Base\progress.sqlite" in the content tree), read and written through
// Qt SQL. Every answer is written at once in a transaction of its own
// (WAL, synchronous=FULL); every finished ticket and exam too.
//
// Rows belong to a registration, not to a user number: numbers are handed
// out again after 99, and the old holder's rows keep the old name.
//
// When "Base\settings.ini" names a classroom server, the same store runs
// on PostgreSQL through Qt's QPSQL driver: the same schema and queries
// (only the key columns and the version's place differ), one transaction
// per answer. Answers the server cannot take go to the PC's outbox and are
// sent, in order and each once, when it answers again.

#include "classroom/serversettings.h"
#include "tickets/ticketevents.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QSqlError;

namespace classroom {
class Outbox;
struct OutboxEntry;
}  // namespace classroom

namespace progress {

// The schema this program writes (PRAGMA user_version).
inline constexpr int kSchemaVersion = 1;

// The store's file in the content tree.
inline const QString kProgressFileName = QStringLiteral("Base\\progress.sqlite");

struct Registration {
  int id = 0;
  int number = 0;
  QString name;
  QDateTime since;
};

// Where the store lives: the file of the content tree, or the classroom
// server when one is configured.
struct StoreLocation {
  QString path;
  classroom::ServerSettings server;
  // The outbox for the server's answers (the user's data location).
  QString outboxPath;
  // Whether the file's folder is on a network file system; asked of the
  // file system when not given.
  std::optional<bool> networkShare;
  // How often a PC without its server tries it again, and how long one
  // transaction may wait for it.
  int retryIntervalMs = 2000;
  int stallLimitMs = 5000;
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

  // Opens the file, creating it with the schema when it does not exist.
  // Afterwards access() says what may be done and fault() why not more.
  void open();

  StoreAccess access() const { return access_; }
  bool canWrite() const { return access_ == StoreAccess::ReadWrite; }
  bool canRead() const { return access_ != StoreAccess::None; }
  // Why the store cannot be written (Russian, for the box); empty while
  // it can.
  const QString& fault() const { return fault_; }
  const QString& path() const { return path_; }
  // The schema version found in the file (0 before open).
  int fileVersion() const { return fileVersion_; }
  StoreDriver driver() const { return driver_; }
  // Something to say once that is no fault (a tree on a network share).
  const QString& notice() const { return notice_; }

  // --- the classroom server ---
  bool onServer() const { return driver_ == StoreDriver::Postgres; }
  // True while answers are kept in the outbox for a server that does not
  // answer; offlineReason() says why.
  bool offline() const { return offline_; }
  const QString& offlineReason() const { return offlineReason_; }
  // Entries waiting in the outbox.
  qint64 pendingCount();
  // Tries the server again (at most every few seconds) and sends what the
  // outbox holds; true when nothing is left waiting.
  bool sendPending();
  // A connection holding the learner's rows plus what the outbox holds for
  // them, for the statistics; the store's own connection when nothing waits.
  QSqlDatabase statisticsDatabase(int registration);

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

  // --- what the learner does; false when it could not be written, and
  // the store then stops writing (fault() says why) ---
  bool recordAnswer(int registration, const TicketAnswerEvent& answer);
  // Many answers in one transaction (imports, benchmarks).
  bool recordAnswers(int registration, const std::vector<TicketAnswerEvent>& answers);
  bool recordSet(int registration, const TicketSetEvent& set);
  // Answers sent with a receipt are taken once however often they are sent
  // (the server keeps the receipts).
  bool recordAnswersWithReceipts(int registration, const std::vector<TicketAnswerEvent>& answers,
                                 const QStringList& receipts);

  // The connection, for the statistics queries.
  QSqlDatabase database() const;

 private:
  bool openConnection(bool readOnly);
  bool prepareForWriting();
  bool createSchema();
  bool insertAnswer(int registration, const TicketAnswerEvent& answer);
  bool insertSet(int registration, const TicketSetEvent& set);
  bool writeAnswers(int registration, const std::vector<TicketAnswerEvent>& answers,
                    const QStringList& receipts);
  // False when the receipt was taken before (the entry is already there).
  std::optional<bool> takeReceipt(const QString& receipt);

  // The server's side (progressserver.cpp).
  void openServer();
  bool connectServer();
  bool serverSchemaReady();
  bool writeAnswersToServer(int registration, const std::vector<TicketAnswerEvent>& answers,
                            const QStringList& receipts);
  bool writeSetToServer(int registration, const TicketSetEvent& set, const QString& receipt);
  bool sendEntry(const classroom::OutboxEntry& entry);
  bool keepInOutbox(int registration, const std::vector<TicketAnswerEvent>& answers,
                    const QStringList& receipts);
  bool keepSetInOutbox(int registration, const TicketSetEvent& set, const QString& receipt);
  void goOffline(const QSqlError& error);
  // Whether an error of the server means its connection is gone.
  bool lostConnection(const QSqlError& error) const;
  classroom::Outbox& outbox();
  void rememberLearner(const Registration& registration);
  // Ends writing with the reason the error gives; always false.
  bool fail(const QSqlError& error);
  void failWith(StoreAccess access, const QString& reason);

  StoreLocation location_;
  QString path_;
  QString connectionName_;
  StoreDriver driver_ = StoreDriver::Sqlite;
  StoreAccess access_ = StoreAccess::None;
  QString fault_;
  QString notice_;
  int fileVersion_ = 0;
  std::unique_ptr<classroom::Outbox> outbox_;
  bool offline_ = false;
  QString offlineReason_;
  qint64 lastAttemptMs_ = 0;
  QString snapshotName_;
  bool connected_ = false;
  bool outboxMayHoldEntries_ = true;
  std::unique_ptr<ProgressStore> snapshot_;
};

// The reason, in Russian, that an SQLite error gives for the box.
QString FaultReason(const QSqlError& error);

}  // namespace progress
