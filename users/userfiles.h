#pragma once
// The three user files in Base: the names list "Base\spisok.000" (line i is
// the name of user i, line 0 the administrator's), the number file
// "Base\nomer.000" (CurrentUserNumber, LastUserNumber) and the record file
// "Base\base.000" (twenty integers per user).

#include <QString>
#include <QStringList>

extern const QString SpisokFileName;

// Integer offsets in the number file.
inline constexpr int kCurrentUserNumberOffset = 0;
inline constexpr int kLastUserNumberOffset = 1;
// Integers per user record.
inline constexpr int kUserRecordSize = 20;

// The two settings of an installation that derive a password from a user
// number; kept in "Base\settings.ini" of the content tree.
struct PasswordSettings {
  int PasswordMultiplier = 37;
  int PasswordAddend = 11;
};

// Reads the password settings from the content tree; a missing or unreadable
// file, or a missing or bad key, keeps the built-in value of that key.
PasswordSettings LoadPasswordSettings();

// The two-digit password of user n.
int UserPassword(int n);
int UserPassword(int n, const PasswordSettings& settings);

// The names list, whole; throws ContentError naming the file.
QStringList ReadUserNames();
// Line n of the list, or empty text when the list has no such line.
QString UserNameOf(const QStringList& names, int n);
// The list with `name` at line n: line n replaced when it exists; a list
// that is too short is padded with empty lines first, so the name always
// lands on the line of its number.
QStringList WithUserName(QStringList names, int n, const QString& name);
// Writes the names list through a temporary file; throws ContentError.
void WriteUserNames(const QStringList& names);
