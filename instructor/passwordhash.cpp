#include "instructor/passwordhash.h"

#include "platform/osfacilities.h"

#include <sodium.h>

#include <QByteArray>
#include <QList>
#include <QRegularExpression>

namespace instructor {

namespace {

// libsodium's interactive limits: a fraction of a second and 64 MiB on a
// classroom PC, slow enough to make guessing a stolen hash costly.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// libsodium is opened for each hash or check and closed after it, not
// loaded with every start of the program nor kept resident once the
// instructor's password has been checked; without it no password is
// accepted.
class Sodium {
 public:
  Sodium() : FLibrary(platform::OpenLibrary("libsodium.so.23", "libsodium-23.dll")) {
    if (!FLibrary) return;
    Resolve("sodium_init", FInit);
    Resolve("crypto_pwhash_str", hash);
    Resolve("crypto_pwhash_str_verify", verify);
    FUsable = FInit && hash && verify && FInit() >= 0;
  }
  ~Sodium() {
    if (FLibrary) platform::CloseLibrary(FLibrary);
  }
  Sodium(const Sodium&) = delete;
  Sodium& operator=(const Sodium&) = delete;

  // False when the library cannot be had or does not start.
  bool usable() const { return FUsable; }

  decltype(&crypto_pwhash_str) hash = nullptr;
  decltype(&crypto_pwhash_str_verify) verify = nullptr;

 private:
  template <typename Function>
  void Resolve(const char* name, Function& function) {
    function = reinterpret_cast<Function>(platform::LibrarySymbol(FLibrary, name));
  }

  void* FLibrary;
  decltype(&sodium_init) FInit = nullptr;
  bool FUsable = false;
};

}  // namespace

int PasswordLength(const QString& password) { return static_cast<int>(password.toUcs4().size()); }

QString HashPassword(const QString& password) {
  const Sodium sodium;
  if (!sodium.usable()) return {};
  const QByteArray bytes = password.toUtf8();
  char hashed[crypto_pwhash_STRBYTES];
  if (sodium.hash(hashed, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                  kOpsLimit, kMemLimit) != 0)
    return {};
  return QString::fromLatin1(hashed);
}

bool IsPasswordHash(const QString& hash) {
  static const QRegularExpression form(QStringLiteral(
      R"(^\$argon2id\$v=19\$m=[0-9]{1,10},t=[0-9]{1,10},p=[0-9]{1,3}\$[A-Za-z0-9+/]{16,}\$[A-Za-z0-9+/]{16,}\z)"));
  return hash.size() < crypto_pwhash_STRBYTES && form.match(hash).hasMatch();
}

bool PasswordMatches(const QString& password, const QString& hash) {
  if (hash.isEmpty()) return false;
  const Sodium sodium;
  if (!sodium.usable()) return false;
  const QByteArray stored = hash.toLatin1();
  if (stored.size() >= crypto_pwhash_STRBYTES) return false;
  const QByteArray bytes = password.toUtf8();
  return sodium.verify(stored.constData(), bytes.constData(),
                       static_cast<unsigned long long>(bytes.size())) == 0;
}

}  // namespace instructor
