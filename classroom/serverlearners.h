#pragma once
// With a classroom server, the server hands out the learner numbers (the
// sequence learner_numbers, taken while the registration's turn is held)
// and holds the learners' list (learner_names: each number's latest
// name). Each PC's names list and number file follow it, so that PCs
// with content trees of their own never give one number twice and a
// learner registered on one PC logs in on any other.
//
// A server this program may not write (a newer schema, a role without the
// right to add or to create what is missing) refuses a registration before
// any number is taken.

#include "classroom/serversettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <optional>

namespace classroom {

// The store's layout version this program writes (progress/schemaupgrade.h
// asserts that it is the same): a server of a newer one is only read.
inline constexpr int kStoreSchemaVersion = 5;
// Held while one PC creates or upgrades the server's objects.
inline constexpr qint64 kServerSchemaLockKey = 0x5A4F5253;

// What the server holds of the learners: the latest name of each number
// from 1 to 99, and the number it handed out last (0 before the first).
struct ServerLearners {
  std::map<int, QString> names;
  int lastNumber = 0;
};

// The statements of the numbering (progress/schema/server-learners.sql).
QStringList ServerNumberingStatements();
// Creates the numbering on `db` when it is not there (under the schema's
// lock, in one transaction); the reason in Russian when it cannot be made.
QString PrepareServerNumbering(QSqlDatabase& db);

// The names list `local` following the server's: each number the server
// knows gets its name there (the list padded with empty lines where a
// number's holder is not known yet); the administrator's line and the
// lines of numbers the server does not know stay.
QStringList FollowedNames(QStringList local, const ServerLearners& server);

// A connection of the registration's own for the numbering, opened (and
// the numbering checked, made when the role may) by the constructor.
class ServerNumbering {
 public:
  explicit ServerNumbering(const ServerSettings& settings,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
  // On the open connection `connectionName` (the registration's turn's),
  // which stays open after it; used on the thread that opened it.
  explicit ServerNumbering(const QString& connectionName,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
  ~ServerNumbering();
  ServerNumbering(const ServerNumbering&) = delete;
  ServerNumbering& operator=(const ServerNumbering&) = delete;

  // Why no number may be taken here (Russian, a reason for a sentence);
  // empty when one may.
  const QString& refusal() const { return refusal_; }
  // The server's learners; nothing (refusal() set) when they cannot be read.
  std::optional<ServerLearners> learners();
  // The next number; nothing (refusal() set) when the server does not give it.
  std::optional<int> take();
  // Enters `name` as the holder of `number` in the server's list, once
  // the tree has kept it; false (refusal() set) when the server did not
  // take it.
  bool name(int number, const QString& name, qint64 registeredAt);
  // Gives `number` back when it is still the last one taken (the tree could
  // not keep it).
  void giveBack(int number);

 private:
  QSqlDatabase database() const;
  void check();

  QString connectionName_;
  bool ownConnection_ = true;
  std::chrono::milliseconds limit_;
  QString refusal_;
};

// The server's learners, read on a connection of its own (the names lists
// follow them between registrations); nothing with `reason` set when the
// server cannot be read.
std::optional<ServerLearners> ReadServerLearners(const ServerSettings& settings, QString* reason);

}  // namespace classroom
