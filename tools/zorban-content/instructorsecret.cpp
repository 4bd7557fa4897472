/*
 * Asks for a new instructor's password and stores its hash in the system's secret file.
 * SetInstructorPassword goes through its checks in a fixed order: arguments, a place for the file,
 * administrator rights, two hidden entries, the hash, then the write. A failed check returns at
 * once, so the file is written only when all of them have passed.
 */
#include "tools/zorban-content/instructorsecret.h"

#include "instructor/passwordhash.h"
#include "instructor/systemsecret.h"
#include "platform/contenterror.h"
#include "platform/platform.h"

#include <QDir>

#include <optional>

namespace content_tool {

namespace {

// Returns the exit status 1, so that the caller can give its reason and leave in one statement.
int Refuse(QTextStream& err, const QString& why) {
  err << "set-instructor-password: " << why << '\n';
  err.flush();
  return 1;
}

}  // namespace

int SetInstructorPassword(const QStringList& args, QTextStream& out, QTextStream& err) {
  // A password on the command line would stay in the shell's history and be
  // seen by every account in the process list.
  if (!args.isEmpty()) {
    err << "set-instructor-password: команда не принимает аргументов, пароль она спросит "
           "сама\n";
    err.flush();
    return 2;
  }
  platform::Platform& system = platform::current();
  const QString path = system.instructorSecretFile();
  if (path.isEmpty()) return Refuse(err, QStringLiteral("в этой системе нет места для пароля"));
  const QString where = QDir::toNativeSeparators(path);
  // Stands before the first prompt, so that nobody types a password that could not be stored.
  if (!system.runsAsAdministrator())
    return Refuse(err, QStringLiteral("пароль в %1 задает только администратор компьютера: %2")
                           .arg(where, instructor::kSetSecretCommand));
  const std::optional<QString> first =
      system.readHiddenLine(QStringLiteral("Новый пароль преподавателя: "));
  if (!first) return Refuse(err, QStringLiteral("пароль не введен, ничего не изменено"));
  // The length is tested before the second prompt: a short password is refused after one entry.
  if (instructor::PasswordLength(*first) < instructor::kMinimumPasswordLength)
    return Refuse(err, QStringLiteral("пароль должен быть не короче %1 символов, ничего не "
                                      "изменено")
                           .arg(instructor::kMinimumPasswordLength));
  const std::optional<QString> second = system.readHiddenLine(QStringLiteral("Повторите пароль: "));
  if (!second) return Refuse(err, QStringLiteral("пароль не повторен, ничего не изменено"));
  if (*first != *second)
    return Refuse(err, QStringLiteral("пароли не совпадают, ничего не изменено"));
  // Only the hash goes on to the write, not the password. An empty hash means that hashing failed
  // and must not reach the file.
  const QString hash = instructor::HashPassword(*first);
  if (hash.isEmpty())
    return Refuse(err, QStringLiteral("не хватает памяти для защиты пароля, ничего не изменено"));
  try {
    instructor::WriteSystemSecret(path, hash);
  } catch (const platform::ContentError& error) {
    return Refuse(err, error.message());
  }
  out << QStringLiteral(
             "Пароль преподавателя задан (%1); пароль в дереве содержимого больше не "
             "используется.\n")
             .arg(where);
  out.flush();
  return 0;
}

}  // namespace content_tool
