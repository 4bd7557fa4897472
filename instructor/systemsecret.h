#pragma once
// The instructor's secret kept by the computer's administrator outside any
// content tree (platform::Platform::instructorSecretFile: /etc/zorban/
// instructor, %ProgramData%\Zorban\instructor): one line, the Argon2id
// string of passwordhash. Once the file is there the tree's hash is not
// used, so whoever may write the tree can no longer reset the password;
// `zorban-content set-instructor-password` writes it.

#include <QString>

#include <optional>

namespace instructor {

// The command that sets the secret, as the administrator types it.
#ifdef Q_OS_WIN
inline const QString kSetSecretCommand =
    QStringLiteral("zorban-content set-instructor-password (от имени администратора)");
#else
inline const QString kSetSecretCommand =
    QStringLiteral("sudo zorban-content set-instructor-password");
#endif

// The hash kept in the file at `path`; nullopt when `path` is empty or no
// file is there. Throws ContentError naming the file when it is there but
// cannot be read or holds no hash: entry is refused then, and nothing
// falls back to the tree.
std::optional<QString> ReadSystemSecret(const QString& path);

// Keeps `hash` in the file at `path`, durably, readable by every account.
// Throws ContentError naming the file when it cannot.
void WriteSystemSecret(const QString& path, const QString& hash);

}  // namespace instructor
