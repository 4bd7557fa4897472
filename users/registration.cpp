#include "users/registration.h"

#include "platform/contentpaths.h"
#include "shell/Ralv1.h"
#include "users/userfiles.h"
#include "users/userfileslock.h"

#include <algorithm>

namespace users {
namespace {

bool WriteLastUserNumber(RecordFileIO& records, int n) {
  records.IntBuf[0] = n;
  return records.FileRecordIO(ProgramDir, NomerFileName, 1, kLastUserNumberOffset, 1, 0) == 0;
}

}  // namespace

int NumberToHandOut(int lastUserNumber, qsizetype nameLines) {
  // The list holds a line for every number handed out; a last number at or
  // past its end never got its name.
  if (lastUserNumber >= nameLines && nameLines <= kLastUserNumberValue)
    return static_cast<int>(std::max<qsizetype>(1, nameLines));
  return NextUserNumber(lastUserNumber);
}

Registered RegisterName(RecordFileIO& records, const QStringList& names, const QString& name) {
  if (records.FileRecordIO(ProgramDir, NomerFileName, 0, kLastUserNumberOffset, 1, 0) != 0)
    return {};
  const int last = records.IntBuf[0];
  const int n = NumberToHandOut(last, names.size());
  if (!WriteLastUserNumber(records, n)) return {};
  std::fill_n(records.IntBuf.begin(), kUserRecordSize, 0);
  if (records.FileRecordIO(ProgramDir, BaseFileName, 1, n * kUserRecordSize, kUserRecordSize, 0) !=
      0) {
    WriteLastUserNumber(records, last);
    return {};
  }
  const QStringList updated = WithUserName(names, n, name);
  try {
    WriteUserNames(updated);
  } catch (...) {
    WriteLastUserNumber(records, last);
    throw;
  }
  return {n, updated};
}

Registered RegisterUnderLock(RecordFileIO& records, const QString& name) {
  const std::optional<UserFilesLock> lock = UserFilesLock::Take();
  if (!lock) return {};
  const QStringList names = ReadUserNames();
  Registered registered = RegisterName(records, names, name);
  if (registered.number == 0) registered.names = names;
  return registered;
}

}  // namespace users
