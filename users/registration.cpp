#include "users/registration.h"

#include "classroom/registrationlock.h"
#include "classroom/serversettings.h"
#include "platform/contentpaths.h"
#include "shell/Ralv1.h"
#include "users/userfiles.h"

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

Registered RegisterName(RecordFileIO& records, const QStringList& listAsRead, const QString& name) {
  // PCs sharing the tree with a classroom server take turns through it, and
  // the list is read again in the turn: another PC may have added a name
  // since. Without the server (or while it is away) the steps run as on
  // one PC.
  const classroom::RegistrationLock classroomTurn(classroom::ContentTreeServerSettings());
  const QStringList names = classroomTurn.held() ? ReadUserNames() : listAsRead;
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

}  // namespace users
