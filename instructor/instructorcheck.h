#pragma once
// The check that lets the instructor into the report: the password is set
// the first time (typed twice, at least kMinimumPasswordLength characters)
// and asked once per session afterwards; wrong entries in a row make the
// next try wait (AttemptThrottle). The count is kept in the settings file
// beside the hash, so neither a change of user nor a restart of the program
// starts it again.

#include "instructor/attemptthrottle.h"

#include <QDateTime>
#include <QString>

namespace instructor {

class InstructorCheck {
 public:
  enum class Outcome {
    Admitted,
    Wrong,     // the password is not the instructor's
    MustWait,  // a try before the wait is over; nothing was checked
    TooShort,  // a new password below the minimum length
    Mismatch,  // the two entries of a new password differ
  };

  // The settings file of the installation (Base\settings.ini of the tree).
  InstructorCheck();
  explicit InstructorCheck(QString settingsPath);

  // True once a password is kept in the settings file.
  bool passwordSet() const;
  // Sets the first password; throws ContentError naming the file when it
  // cannot be kept.
  Outcome setPassword(const QString& first, const QString& second);
  Outcome tryPassword(const QString& typed, const QDateTime& now);
  // The verdict of a check made elsewhere (the classroom server's), counted
  // as tryPassword counts its own; MustWait when the wait is not over.
  Outcome recordVerdict(bool right, const QDateTime& now);
  int secondsToWait(const QDateTime& now) const { return throttle_.secondsToWait(now); }

  // Let in for the rest of the session.
  bool admitted() const { return admitted_; }
  void endSession() { admitted_ = false; }

 private:
  QString settingsPath() const;
  // The count as the settings file has it, unless keeping it there failed.
  void loadThrottle(const QString& path);
  void keepThrottle(const QString& path);

  QString settingsPath_;  // empty: the tree's, resolved when used
  AttemptThrottle throttle_;
  bool throttleOnlyHere_ = false;  // the file could not be written
  bool admitted_ = false;
};

}  // namespace instructor
