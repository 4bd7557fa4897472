#pragma once
// The file steps of a registration as one step: a number counts as handed
// out only once its name is in the names list. The three files are written
// in their usual order (number file, record, names list); a failure after
// the number file was written puts the old number back, and a registration
// cut short by a crash or a kill is mended by the next one, which hands the
// number without a name out again.

#include "classroom/serverlearners.h"
#include "users/recordfileio.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace users {

// The number a registration hands out after `lastUserNumber` with a names
// list of `nameLines` lines: the first number without a line when the last
// one handed out never got its name, otherwise the next (NextUserNumber).
int NumberToHandOut(int lastUserNumber, qsizetype nameLines);

struct Registered {
  int number = 0;     // 0: failed in a binary access, already shown in its box
  QStringList names;  // the list as written
};

// Registers `name` given the names list as read. A failing binary access
// is shown by the record routine and gives number 0; a names list that
// cannot be written throws ContentError. Either way, LastUserNumber is left
// as it was.
Registered RegisterName(RecordFileIO& records, const QStringList& names, const QString& name);
// The same steps with the number `handOut` gives after the last one (the
// classroom server's); nothing from it stops the registration before any
// file is written.
Registered RegisterNumber(RecordFileIO& records, const QStringList& names, const QString& name,
                          const std::function<std::optional<int>(int last)>& handOut);

// The whole registration, the names list read included, under the lock of
// the user files (users/userfileslock.h): another program on the tree
// registers before or after it, never in between; with a classroom server,
// under its turn too (classroom/registrationlock.h), the number then the
// server's and the names list following the server's
// (classroom/serverlearners.h). Number 0 when a lock stays taken or the
// server does not answer or refuses (shown in a box) or RegisterName
// fails; `names` is then the list as read, if it was. A names list that
// cannot be read throws ContentError.
Registered RegisterUnderLock(RecordFileIO& records, const QString& name);

// True when the tree names a classroom server: the window then registers
// through ServerRegistration, which never waits on the network.
bool RegistersThroughServer();

// RegisterUnderLock with a classroom server, for the window: the server's
// steps (the turn, the check that this PC may write, the learners' list,
// the number, then its name or its return) run on a thread of their own,
// on the turn's one connection; the window's thread writes the tree's
// files between them, shows the boxes as RegisterUnderLock does, and hears
// the outcome by finished().
class ServerRegistration : public QObject {
  Q_OBJECT
 public:
  ServerRegistration(RecordFileIO& records, QString name, QObject* parent = nullptr);
  // Waits for the thread, which ends within the server's limits; a number
  // taken and not yet named goes back.
  ~ServerRegistration() override;

  void start();
  // Once finished: as RegisterUnderLock returns it.
  const Registered& registered() const { return registered_; }
  // A names list that could not be read or written (ContentError), for
  // the caller's error handler; null otherwise.
  std::exception_ptr failure() const { return failure_; }

 signals:
  void finished();

 private:
  struct Exchange;
  void numberCame(const QString& refusal, std::optional<int> number,
                  const classroom::ServerLearners& learners);
  void settled();

  RecordFileIO& records_;
  QString name_;
  std::shared_ptr<Exchange> exchange_;
  std::thread worker_;
  Registered registered_;
  std::exception_ptr failure_;
};

}  // namespace users
