#pragma once
// The file steps of a registration as one step: a number counts as handed
// out only once its name is in the names list. The three files are written
// in their usual order (number file, record, names list); a failure after
// the number file was written puts the old number back, and a registration
// cut short by a crash or a kill is mended by the next one, which hands the
// number without a name out again.

#include "users/recordfileio.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace users {

// The number a registration hands out after `lastUserNumber` with a names
// list of `nameLines` lines: the first number without a line when the last
// one handed out never got its name, otherwise the next (NextUserNumber).
int NumberToHandOut(int lastUserNumber, qsizetype nameLines);

struct Registered {
  int number = 0;     // 0: failed in a binary access, already shown in its box
  QStringList names;  // the list as written
};

// Registers `name` given the names list as read. A failing binary access
// is shown by the record routine and gives number 0; a names list that
// cannot be written throws ContentError. Either way, LastUserNumber is left
// as it was.
Registered RegisterName(RecordFileIO& records, const QStringList& names, const QString& name);
// The same steps with the number `handOut` gives after the last one (the
// classroom server's); nothing from it stops the registration before any
// file is written.
Registered RegisterNumber(RecordFileIO& records, const QStringList& names, const QString& name,
                          const std::function<std::optional<int>(int last)>& handOut);

// The whole registration, the names list read included, under the lock of
// the user files (users/userfileslock.h): another program on the tree
// registers before or after it, never in between; with a classroom server,
// under its turn too (classroom/registrationlock.h), the number then the
// server's and the names list following the server's
// (classroom/serverlearners.h). Number 0 when a lock stays taken or the
// server does not answer or refuses (shown in a box) or RegisterName
// fails; `names` is then the list as read, if it was. A names list that
// cannot be read throws ContentError.
Registered RegisterUnderLock(RecordFileIO& records, const QString& name);

}  // namespace users
