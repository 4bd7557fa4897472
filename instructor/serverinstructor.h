#pragma once
// On a classroom installation the instructor's password is the password of
// the server's role zorban_instructor ("zorban-content classroom init" sets
// it): the report's dialog hands what is typed to the server, which checks
// it (SCRAM), and no PC keeps it or a hash of it. The connection the check
// opened stays open for the rest of the session, on a thread of its own,
// and the desk's writes (groups, homework) go through it: only that role
// may make them. The window never waits for the network; a connection that
// is lost is not opened again, as the password is gone: the instructor
// types it once more.

#include "classroom/serversettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class QSqlError;
class QThread;

namespace instructor {

enum class ServerVerdict { Admitted, Wrong, Unreachable };

// Connects as the instructor's role with `typed` under the connection
// `name` and leaves it open when the server lets him in (the password is
// not kept in it); the reason when the server could not be asked.
ServerVerdict OpenOnServer(const classroom::ServerSettings& server, const QString& typed,
                           const QString& name, QString* reason);

// The check and the connection it opened, on a thread of its own; every
// answer comes in the thread of this object, never once it is gone.
class InstructorConnection : public QObject {
  Q_OBJECT
 public:
  // One write over the connection; false with the error when it failed.
  using Write = std::function<bool(const QSqlDatabase&, QSqlError*)>;
  // Empty when written, else why (Russian).
  using Written = std::function<void(const QString& failure)>;

  using QObject::QObject;
  // Ends the connection on its thread, without waiting for it.
  ~InstructorConnection() override;

  // Asks the server; `answered` comes once per start(). A connection open
  // before is closed first.
  void start(const classroom::ServerSettings& server, const QString& typed);
  bool running() const { return checking_; }
  // Let in and not lost since.
  bool isOpen() const { return open_; }
  // Runs `write` on the connection's thread; `done` follows on this one.
  // Without an open connection `done` is told so at once.
  void write(Write write, Written done);
  // The session is over: the connection goes, and a check still out is
  // never answered.
  void close();

 signals:
  void answered(instructor::ServerVerdict verdict, const QString& reason);

 private:
  void ensureThread();
  void written(std::uint64_t ticket, const QString& failure, bool lost);

  QThread* thread_ = nullptr;  // deletes itself once it has finished
  QObject* worker_ = nullptr;  // lives in thread_, deleted when it finishes
  QString name_;               // of the Qt connection, used on thread_ only
  bool checking_ = false;
  std::uint64_t epoch_ = 0;  // one more at each close()
  int outstanding_ = 0;      // checks and writes the thread has not answered
  bool open_ = false;
  std::uint64_t nextTicket_ = 0;
  std::map<std::uint64_t, Written> pending_;
};

}  // namespace instructor
