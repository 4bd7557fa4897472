#include "instructor/instructorcheck.h"

#include "instructor/instructorsettings.h"
#include "instructor/passwordhash.h"
#include "platform/contenterror.h"
#include "platform/contentpaths.h"

#include <QDir>

namespace instructor {

InstructorCheck::InstructorCheck() = default;

InstructorCheck::InstructorCheck(QString settingsPath) : settingsPath_(std::move(settingsPath)) {}

QString InstructorCheck::settingsPath() const {
  return settingsPath_.isEmpty() ? platform::ContentPath("\\" + kSettingsFile) : settingsPath_;
}

bool InstructorCheck::passwordSet() const { return !ReadPasswordHash(settingsPath()).isEmpty(); }

InstructorCheck::Outcome InstructorCheck::setPassword(const QString& first, const QString& second) {
  if (PasswordLength(first) < kMinimumPasswordLength) return Outcome::TooShort;
  if (first != second) return Outcome::Mismatch;
  const QString hash = HashPassword(first);
  const QString path = settingsPath();
  if (hash.isEmpty())
    throw platform::ContentError(
        QStringLiteral("%1: пароль не сохранен, не хватает памяти для его защиты")
            .arg(QDir::toNativeSeparators(path)));
  WritePasswordHash(path, hash);
  admitted_ = true;
  return Outcome::Admitted;
}

InstructorCheck::Outcome InstructorCheck::tryPassword(const QString& typed, const QDateTime& now) {
  const QString path = settingsPath();
  loadThrottle(path);
  if (throttle_.secondsToWait(now) > 0) return Outcome::MustWait;
  if (!PasswordMatches(typed, ReadPasswordHash(path))) {
    throttle_.wrong(now);
    keepThrottle(path);
    return Outcome::Wrong;
  }
  const bool hadWrong = throttle_.wrongInARow() > 0;
  throttle_.right();
  if (hadWrong) keepThrottle(path);
  admitted_ = true;
  return Outcome::Admitted;
}

InstructorCheck::Outcome InstructorCheck::recordVerdict(bool right, const QDateTime& now) {
  const QString path = settingsPath();
  loadThrottle(path);
  if (throttle_.secondsToWait(now) > 0) return Outcome::MustWait;
  if (!right) {
    throttle_.wrong(now);
    keepThrottle(path);
    return Outcome::Wrong;
  }
  const bool hadWrong = throttle_.wrongInARow() > 0;
  throttle_.right();
  if (hadWrong) keepThrottle(path);
  admitted_ = true;
  return Outcome::Admitted;
}

void InstructorCheck::loadThrottle(const QString& path) {
  if (!throttleOnlyHere_) throttle_ = ReadThrottle(path);
}

void InstructorCheck::keepThrottle(const QString& path) {
  try {
    WriteThrottle(path, throttle_);
  } catch (const platform::ContentError&) {
    // Counted in memory for the rest of the run; the check goes on.
    throttleOnlyHere_ = true;
  }
}

}  // namespace instructor
