#pragma once
// The windows' local copy of a classroom server's rows: a SQLite file
// beside the outbox, of the store's own schema, that the window's reads go
// over so that they never wait for the network. A thread of its own, with
// a server connection of its own, fills and refreshes it: the learners
// asked for (or every learner), in one snapshot of the server, and the
// receipts of the writes that snapshot already holds (its snapshot is fixed
// between two sends of the writer), so that a read overlays only the
// writes the copy does not have yet. `refreshed` comes on
// the creating thread when a refresh is in the file.

#include "classroom/serversettings.h"
#include "classroom/stallguard.h"
#include "progress/progresswriter.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace progress {

class ReadCopy : public QObject {
  Q_OBJECT

 public:
  // A write the copy may not hold yet, with the receipt it is sent with.
  struct Tracked {
    QString receipt;
    QueuedWritePtr write;
  };

  // Runs its argument between two sends of the writer, with the receipts
  // of the writes not on the server then; false when `stop` ended the
  // wait.
  using HoldSends = std::function<bool(const std::function<void(const QSet<QString>& pending)>&,
                                       const std::function<bool()>& stop)>;

  // Starts the thread and waits until the file has the schema.
  ReadCopy(classroom::ServerSettings server, QString path, int stallLimitMs,
           std::vector<Tracked> waiting, HoldSends holdSends);
  // Lets a refresh under way end (the server is given little time).
  ~ReadCopy() override;
  ReadCopy(const ReadCopy&) = delete;
  ReadCopy& operator=(const ReadCopy&) = delete;

  // The copy's file; empty when it could not be made.
  const QString& path() const { return path_; }
  // Whether a refresh has come this session.
  bool current() const { return current_; }

  // Asks for a refresh of `learners` (of every learner when `all`); the
  // learners are refreshed again after every later send. Returns the
  // request's number, which holds() then tells of.
  quint64 refresh(const std::vector<int>& learners, bool all = false);
  // Whether the copy holds a refresh begun after request `request`.
  bool holds(quint64 request) const { return refreshedTo_ >= request; }
  // Refreshes again the learners asked for so far, and the class's rows
  // (a send was taken).
  void refreshAgain();

  // A write queued for the server (this thread only).
  void track(QString receipt, QueuedWritePtr write);
  // The writes the copy may not hold yet, oldest first.
  std::vector<Tracked> tracked() const;
  // The receipts of writes the copy `db` holds.
  static QSet<QString> heldReceipts(const QSqlDatabase& db);

 signals:
  void refreshed();

 private:
  struct Request {
    std::set<int> learners;
    bool all = false;
    quint64 number = 0;
  };
  void run();
  bool makeFile();
  bool refreshOnce(const Request& request);
  void done(const QSet<QString>& held, quint64 request);

  classroom::ServerSettings server_;
  QString path_;
  int stallLimitMs_;
  HoldSends holdSends_;
  QString localName_;
  QString serverName_;
  bool current_ = false;
  quint64 askedTo_ = 0;
  quint64 refreshedTo_ = 0;
  std::set<int> learners_;  // this thread's: what refreshAgain asks for

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Tracked> tracked_;
  Request asked_;
  bool requested_ = false;
  bool started_ = false;
  bool stopping_ = false;
  classroom::StallGuard* guard_ = nullptr;  // of the refresh under way
  std::thread thread_;
};

}  // namespace progress
