#pragma once
// On a classroom installation the instructor's password is the password of
// the server's role zorban_instructor ("zorban-content classroom init" sets
// it): the report's dialog hands what is typed to the server, which checks
// it (SCRAM), and no PC keeps it or a hash of it. The check runs on a
// thread of its own: the window never waits for the network.

#include "classroom/serversettings.h"

#include <QObject>
#include <QString>

namespace instructor {

enum class ServerVerdict { Admitted, Wrong, Unreachable };

// Connects as the instructor's role with `typed`; the reason when the
// server could not be asked.
ServerVerdict CheckOnServer(const classroom::ServerSettings& server, const QString& typed,
                            QString* reason);

// CheckOnServer on a thread of its own; `answered` comes in the thread of
// this object, once per start().
class ServerInstructorCheck : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void start(const classroom::ServerSettings& server, const QString& typed);
  bool running() const { return running_; }

 signals:
  void answered(instructor::ServerVerdict verdict, const QString& reason);

 private:
  bool running_ = false;
};

}  // namespace instructor
