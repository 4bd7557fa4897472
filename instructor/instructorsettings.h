#pragma once
// Where the instructor's password hash lives: the key PasswordHash of the
// section [Instructor] in the installation's "Base\settings.ini". Only that
// line is written; the comments and the other settings stay as they are.

#include "instructor/attemptthrottle.h"

#include <QString>
#include <QStringList>

namespace instructor {

inline const QString kSettingsFile = QStringLiteral("Base\\settings.ini");
inline const QString kSection = QStringLiteral("Instructor");
inline const QString kHashKey = QStringLiteral("PasswordHash");
// The wrong entries in a row and the start of the latest wait.
inline const QString kWrongKey = QStringLiteral("WrongEntries");
inline const QString kWaitKey = QStringLiteral("WaitFrom");

// The value of `key` in `section` of ini text lines; empty when absent.
QString IniValue(const QStringList& lines, const QString& section, const QString& key);
// The lines with `key` of `section` set to `value` (the section added at
// the end when missing); an empty value removes the key.
QStringList WithIniValue(QStringList lines, const QString& section, const QString& key,
                         const QString& value);

// The hash kept in the settings file at `path`; empty when none is set or
// the file is missing.
QString ReadPasswordHash(const QString& path);
// Keeps `hash` (empty: forgets it) in the settings file at `path`, through
// a temporary file. Throws ContentError naming the file when it cannot.
void WritePasswordHash(const QString& path, const QString& hash);

// The wrong entries kept in the settings file; none when it is missing.
AttemptThrottle ReadThrottle(const QString& path);
// Keeps them (a fresh throttle: removes them). Throws ContentError naming
// the file when it cannot.
void WriteThrottle(const QString& path, const AttemptThrottle& throttle);

// Forgets the instructor's password of the content tree `root` (a folder
// with Base and FILE), and the wrong entries, so the next report asks for
// a new one. Returns the settings file changed; throws ContentError naming
// what is wrong (no content tree, a file that cannot be written), and,
// changing nothing, when the platform's system file keeps the password.
QString ResetInstructorPassword(const QString& root);

}  // namespace instructor
