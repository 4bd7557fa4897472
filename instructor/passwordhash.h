#pragma once
// The instructor's password is kept only as a salted Argon2id hash in the
// libsodium string form ("$argon2id$v=19$m=…,t=…,p=…$salt$hash"): the salt
// is drawn anew for every hash, so two installations with the same
// password store different texts.

#include <QString>

namespace instructor {

// The shortest password the instructor may set, in characters.
inline constexpr int kMinimumPasswordLength = 8;

// Characters, not UTF-16 units: a letter outside the basic plane is one.
int PasswordLength(const QString& password);

// The hash of `password` with a fresh salt; empty when the memory the
// derivation needs is not available.
QString HashPassword(const QString& password);

// True when `hash` has the form HashPassword gives: one line, nothing more.
bool IsPasswordHash(const QString& hash);

// True when `password` gives `hash`; false for an empty or damaged hash.
bool PasswordMatches(const QString& password, const QString& hash);

}  // namespace instructor
