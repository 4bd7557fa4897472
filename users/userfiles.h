#pragma once
// The three user files in Base: the names list "Base\spisok.000" (line i is
// the name of user i, line 0 the administrator's), the number file
// "Base\nomer.000" (CurrentUserNumber, LastUserNumber) and the record file
// "Base\base.000" (twenty integers per user).

#include <QString>
#include <QStringList>

// Relative to the content tree, as the record routine takes them.
inline const QString SpisokFileName = QStringLiteral("Base\\spisok.000");
inline const QString NomerFileName = QStringLiteral("Base\\nomer.000");
inline const QString BaseFileName = QStringLiteral("Base\\base.000");

// Integer offsets in the number file.
inline constexpr int kCurrentUserNumberOffset = 0;
inline constexpr int kLastUserNumberOffset = 1;
// Integers per user record.
inline constexpr int kUserRecordSize = 20;
// Integers a successful log-in clears at the start of the user's record.
inline constexpr int kLoginRecordSize = 10;
// User numbers run from 0 (the administrator) to 99.
inline constexpr int kLastUserNumberValue = 99;

inline bool IsUserNumber(int n) { return n >= 0 && n <= kLastUserNumberValue; }

// The number registration hands out after `lastUserNumber`: the next one,
// starting again at 1 after 99 (0 is never handed out). A damaged number
// file (negative or huge values) still gives a number from 1 to 99.
int NextUserNumber(int lastUserNumber);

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
// Writes the names list through a temporary file; throws ContentError, also
// when the existing list is marked read-only.
void WriteUserNames(const QStringList& names);

// Why a typed name cannot go into the names list, as the text of the error
// box; empty when it can. A line break or another control character would
// split or corrupt the list, and a character Windows-1251 has no form for
// would be stored as "?".
QString UserNameProblem(const QString& name);

// Why a log-in cannot work in this tree's Base folder (it stores the
// number typed and clears the learner's record there), as the text of one
// box naming the folder; empty when the folder may be written. The mode is
// asked as well as the system: an administrator could write anything.
QString ReadOnlyBaseProblem();
