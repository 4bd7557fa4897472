#include "instructor/instructorcheck.h"

#include "instructor/instructorsettings.h"
#include "instructor/passwordhash.h"
#include "instructor/systemsecret.h"
#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"

#include <QDir>

namespace instructor {

InstructorCheck::InstructorCheck() = default;

InstructorCheck::InstructorCheck(QString settingsPath, QString systemFile)
    : settingsPath_(std::move(settingsPath)), systemFile_(std::move(systemFile)) {}

QString InstructorCheck::settingsPath() const {
  return settingsPath_.isEmpty() ? platform::ContentPath("\\" + kSettingsFile) : settingsPath_;
}

QString InstructorCheck::systemFile() const {
  return systemFile_ ? *systemFile_ : platform::current().instructorSecretFile();
}

InstructorCheck::Keeper InstructorCheck::keeper() const {
  return ReadSystemSecret(systemFile()) ? Keeper::System : Keeper::Tree;
}

QString InstructorCheck::storedHash() const {
  if (const std::optional<QString> system = ReadSystemSecret(systemFile())) return *system;
  return ReadPasswordHash(settingsPath());
}

bool InstructorCheck::passwordSet() const { return !storedHash().isEmpty(); }

InstructorCheck::Outcome InstructorCheck::setPassword(const QString& first, const QString& second) {
  if (keeper() == Keeper::System)
    throw platform::ContentError(
        QStringLiteral("%1: пароль преподавателя задан администратором компьютера, в дереве он "
                       "не задается")
            .arg(QDir::toNativeSeparators(systemFile())));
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
  const QString hash = storedHash();
  loadThrottle(settingsPath());
  // No hash is computed before the wait is over.
  if (throttle_.secondsToWait(now) > 0) return Outcome::MustWait;
  return recordVerdict(PasswordMatches(typed, hash), now);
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
  if (throttleOnlyHere_) return;
  try {
    throttle_ = ReadThrottle(path);
  } catch (const platform::ContentError&) {
    // A tree's settings spoilt under the system's password: counted here.
    throttleOnlyHere_ = true;
  }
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
