#pragma once
// The log-in steps on the user files, apart from their dialog (the
// registration's is users/registration.h): each takes the record routine and
// returns what came of it; the dialog shows the result and tells the main
// window. A failure of the record routine has already been shown by it.

#include "users/recordfileio.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace users {

// The number step: a typed number of one or two digits becomes the current
// user number. False when nothing was typed or it could not be stored.
bool AcceptUserNumber(RecordFileIO& records, const QString& typed);

// The current user number from the number file; nothing when it cannot be
// read.
std::optional<int> ReadCurrentUserNumber(RecordFileIO& records);

// The check step: the typed password of user `number` is right and the
// start of the user's record has been cleared. A number outside 0..99 (a
// damaged number file) is nobody's: its record is never touched.
bool CheckPasswordAndClearRecord(RecordFileIO& records, int number, const QString& typed);

}  // namespace users
