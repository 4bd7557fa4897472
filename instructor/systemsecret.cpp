/*
 * Keeps the password hash as a one-line file through the platform's system file functions; a read
 * tells a missing secret from a damaged one, giving nullopt for the first and an exception for the
 * second.
 */
#include "instructor/systemsecret.h"

#include "instructor/passwordhash.h"
#include "platform/contenterror.h"
#include "platform/systemfile.h"

#include <QDir>

namespace instructor {

namespace {

// A hash line is far shorter; anything larger is not the secret.
constexpr qint64 kMaxFileBytes = 4096;

}  // namespace

std::optional<QString> ReadSystemSecret(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  const std::optional<QByteArray> bytes = platform::ReadSystemFile(path, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  QByteArray line = *bytes;
  // Takes off one line end, LF or CRLF; whatever else surrounds the hash stays for IsPasswordHash
  // to judge.
  if (line.endsWith('\n')) line.chop(1);
  if (line.endsWith('\r')) line.chop(1);
  const QString hash = QString::fromLatin1(line);
  if (!IsPasswordHash(hash))
    throw platform::ContentError(
        QStringLiteral("%1: в файле нет пароля преподавателя, файл поврежден")
            .arg(QDir::toNativeSeparators(path)));
  return hash;
}

void WriteSystemSecret(const QString& path, const QString& hash) {
  platform::WriteSystemFile(path, hash.toLatin1() + '\n');
}

}  // namespace instructor
