#pragma once
// The check that lets the instructor into the report. The password is kept
// by one keeper: the system file the computer's administrator set
// (systemsecret.h) once it exists, else the tree's settings file. In the
// tree it is set the first time (typed twice, at least
// kMinimumPasswordLength characters); the system's is set only by the
// administrator's command. Either is asked once per session; wrong entries
// in a row make the next try wait (AttemptThrottle).
//
// The count of wrong entries is kept in the tree's settings file beside the
// hash, whichever the keeper, so neither a change of user nor a restart of
// the program starts it again: the program may not write the system file.
// Whoever may write the tree can clear the count, which only speeds up
// guessing through the dialog; the system's hash is readable by every
// account anyway, and the Argon2id derivation is what makes guessing slow.

#include "instructor/attemptthrottle.h"

#include <QDateTime>
#include <QString>

#include <optional>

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
  enum class Keeper {
    Tree,    // Base\settings.ini of the content tree
    System,  // the administrator's file outside the tree
  };

  // The tree's settings file (Base\settings.ini) and the platform's system
  // file, both found when used.
  InstructorCheck();
  // Those two files; an empty `systemFile`: the system keeps none.
  InstructorCheck(QString settingsPath, QString systemFile);

  // Who keeps the password now: the system once its file is there. Throws
  // ContentError naming the system file when it is there but cannot be
  // used; every other call below throws the same then.
  Keeper keeper() const;
  // True once a password is kept: always when the system keeps it.
  bool passwordSet() const;
  // Sets the first password in the tree; throws ContentError naming the
  // file when it cannot be kept, or when the system keeps the password.
  Outcome setPassword(const QString& first, const QString& second);
  Outcome tryPassword(const QString& typed, const QDateTime& now);
  // The verdict of a check made elsewhere (the classroom server's), counted
  // as tryPassword counts its own; MustWait when the wait is not over.
  Outcome recordVerdict(bool right, const QDateTime& now);
  int secondsToWait(const QDateTime& now) const { return throttle_.secondsToWait(now); }

  // Let in for the rest of the session.
  bool admitted() const { return admitted_; }
  void endSession() { admitted_ = false; }

  QString settingsPath() const;
  QString systemFile() const;

 private:
  // The hash to check against, from its keeper.
  QString storedHash() const;
  // The count as the settings file has it, unless keeping it there failed.
  void loadThrottle(const QString& path);
  void keepThrottle(const QString& path);

  QString settingsPath_;               // empty: the tree's, resolved when used
  std::optional<QString> systemFile_;  // none: the platform's, resolved when used
  AttemptThrottle throttle_;
  bool throttleOnlyHere_ = false;  // the file could not be written
  bool admitted_ = false;
};

}  // namespace instructor
