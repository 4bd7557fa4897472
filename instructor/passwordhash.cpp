#include "instructor/passwordhash.h"

#include <dlfcn.h>
#include <sodium.h>

#include <QByteArray>
#include <QList>

namespace instructor {

namespace {

// libsodium's interactive limits: a fraction of a second and 64 MiB on a
// classroom PC, slow enough to make guessing a stolen hash costly.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// libsodium is opened the first time a password is hashed or checked, not
// with every start of the program; without it no password is accepted.
struct Sodium {
  decltype(&sodium_init) init = nullptr;
  decltype(&crypto_pwhash_str) hash = nullptr;
  decltype(&crypto_pwhash_str_verify) verify = nullptr;
};

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
}

// Null when the library cannot be had or does not start.
const Sodium* OpenSodium() {
  static const Sodium* const sodium = []() -> const Sodium* {
    void* library = dlopen("libsodium.so.23", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Sodium found;
    Resolve(library, "sodium_init", found.init);
    Resolve(library, "crypto_pwhash_str", found.hash);
    Resolve(library, "crypto_pwhash_str_verify", found.verify);
    if (!found.init || !found.hash || !found.verify || found.init() < 0) return nullptr;
    return &found;
  }();
  return sodium;
}

}  // namespace

int PasswordLength(const QString& password) { return static_cast<int>(password.toUcs4().size()); }

QString HashPassword(const QString& password) {
  const Sodium* sodium = OpenSodium();
  if (!sodium) return {};
  const QByteArray bytes = password.toUtf8();
  char hashed[crypto_pwhash_STRBYTES];
  if (sodium->hash(hashed, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                   kOpsLimit, kMemLimit) != 0)
    return {};
  return QString::fromLatin1(hashed);
}

bool PasswordMatches(const QString& password, const QString& hash) {
  const Sodium* sodium = hash.isEmpty() ? nullptr : OpenSodium();
  if (!sodium) return false;
  const QByteArray stored = hash.toLatin1();
  if (stored.size() >= crypto_pwhash_STRBYTES) return false;
  const QByteArray bytes = password.toUtf8();
  return sodium->verify(stored.constData(), bytes.constData(),
                        static_cast<unsigned long long>(bytes.size())) == 0;
}

}  // namespace instructor
