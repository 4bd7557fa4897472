#include "instructor/passwordhash.h"

#include <sodium.h>

#include <QByteArray>
#include <QList>

namespace instructor {

namespace {

// libsodium's interactive limits: a fraction of a second and 64 MiB on a
// classroom PC, slow enough to make guessing a stolen hash costly.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool SodiumReady() { return sodium_init() >= 0; }

}  // namespace

int PasswordLength(const QString& password) { return static_cast<int>(password.toUcs4().size()); }

QString HashPassword(const QString& password) {
  if (!SodiumReady()) return {};
  const QByteArray bytes = password.toUtf8();
  char hashed[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hashed, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                        kOpsLimit, kMemLimit) != 0)
    return {};
  return QString::fromLatin1(hashed);
}

bool PasswordMatches(const QString& password, const QString& hash) {
  if (hash.isEmpty() || !SodiumReady()) return false;
  const QByteArray stored = hash.toLatin1();
  if (stored.size() >= crypto_pwhash_STRBYTES) return false;
  const QByteArray bytes = password.toUtf8();
  return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                  static_cast<unsigned long long>(bytes.size())) == 0;
}

}  // namespace instructor
