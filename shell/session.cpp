#include "shell/session.h"

#include <utility>

namespace shell {

bool Session::acceptNumber() {
  if (state_ == State::LoggedIn) logOut();
  state_ = State::NumberAccepted;
  emit numberAccepted();
  return true;
}

bool Session::logIn(int number, const QString& name) {
  if (state_ != State::NumberAccepted) return false;
  state_ = State::LoggedIn;
  number_ = number;
  name_ = name;
  emit loggedIn(number_, name_);
  return true;
}

bool Session::failLogIn() {
  if (state_ != State::NumberAccepted) return false;
  state_ = State::LoggedOut;
  return true;
}

bool Session::logOut() {
  if (state_ != State::LoggedIn) return false;
  state_ = State::LoggedOut;
  const int number = std::exchange(number_, -1);
  const QString name = std::exchange(name_, QString());
  emit loggedOut(number, name);
  return true;
}

}  // namespace shell
