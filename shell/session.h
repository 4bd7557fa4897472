#pragma once
// The learner's session as the main window keeps it: nobody logged in, a
// number accepted by the log-in's number step, a learner logged in with his
// number and name. The log-in dialogs' notices are translated into these
// transitions in one place (the main window's notice handlers); the windows
// beyond the drills and documents follow the signals.
//
// A transition the state does not allow is refused: it returns false and
// nothing changes or is signalled. A log-in needs a number accepted first;
// a second log-in needs a new number step; nobody logs out who is not
// logged in. A number accepted while a learner is logged in begins another
// log-in: that learner's session ends first.

#include <QObject>
#include <QString>

namespace shell {

class Session : public QObject {
  Q_OBJECT
 public:
  enum class State { LoggedOut, NumberAccepted, LoggedIn };

  State state() const { return state_; }
  bool isLoggedIn() const { return state_ == State::LoggedIn; }
  // The learner logged in: -1 and an empty name while nobody is.
  int number() const { return number_; }
  const QString& name() const { return name_; }

  // The number step stored a number: the check step follows.
  bool acceptNumber();
  // The check step accepted the password of `number`, named `name`.
  bool logIn(int number, const QString& name);
  // A step of the log-in failed or was left: a number accepted goes. False
  // when none was (a learner logged in stays so).
  bool failLogIn();
  // A change of user or the program's end.
  bool logOut();

 signals:
  void numberAccepted();
  void loggedIn(int number, const QString& name);
  // The session of `number`, `name` has ended.
  void loggedOut(int number, const QString& name);

 private:
  State state_ = State::LoggedOut;
  int number_ = -1;
  QString name_;
};

}  // namespace shell
