#pragma once
// The learners' progress: one SQLite database for the installation
// ("Base\progress.sqlite" in the content tree), read and written through
// Qt SQL. Every answer is written at once in a transaction of its own
// (WAL, synchronous=FULL); every finished ticket and exam too.
//
// Rows belong to a registration, not to a user number: numbers are handed
// out again after 99, and the old holder's rows keep the old name.
//
// The SQL is kept portable (no SQLite-only functions in the queries), so
// that a classroom server through another Qt SQL driver can follow; only
// the pragmas and the schema's key columns are SQLite's own.
//
// A file of an older layout is upgraded when opened for writing, after a
// copy of it is kept beside it (schemaupgrade.h). One that may not be
// written is read through an upgraded private copy. A file of a newer
// layout is read as it is and never written.

#include "progress/schemaupgrade.h"
#include "tickets/ticketevents.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QSqlError;
class QTemporaryDir;

namespace progress {

// The store's file in the content tree.
inline const QString kProgressFileName = QStringLiteral("Base\\progress.sqlite");

struct Registration {
  int id = 0;
  int number = 0;
  QString name;
  QDateTime since;
};

enum class StoreAccess {
  None,      // the file cannot be read: nothing is shown or written
  ReadOnly,  // read for the statistics, never written
  ReadWrite,
};

class ProgressStore {
 public:
  explicit ProgressStore(QString path);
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
  // The layout version of the file (0 before open); kSchemaVersion once
  // upgraded.
  int fileVersion() const { return fileVersion_; }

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

  // The connection, for the statistics queries.
  QSqlDatabase database() const;

 private:
  bool openConnection(const QString& file, bool readOnly);
  void closeConnection();
  bool prepareForWriting();
  bool upgrade();
  // Reads an older file that may not be written through an upgraded copy.
  void readUpgradedCopy();
  bool insertAnswer(int registration, const TicketAnswerEvent& answer);
  // Ends writing with the reason the error gives; always false.
  bool fail(const QSqlError& error);
  void failWith(StoreAccess access, const QString& reason);

  QString path_;
  QString connectionName_;
  StoreAccess access_ = StoreAccess::None;
  QString fault_;
  int fileVersion_ = 0;
  std::unique_ptr<QTemporaryDir> copyDir_;  // holds the upgraded copy, if read
};

// The reason, in Russian, that an SQLite error gives for the box.
QString FaultReason(const QSqlError& error);

}  // namespace progress
