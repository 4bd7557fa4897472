#include "users/registration.h"

#include "classroom/registrationlock.h"
#include "classroom/serversettings.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "users/userfiles.h"
#include "users/userfileslock.h"

#include <algorithm>

namespace users {
namespace {

bool WriteLastUserNumber(RecordFileIO& records, int n) {
  return records.WriteInt(NomerFileName, kLastUserNumberOffset, n);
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
  const std::optional<std::int32_t> read = records.ReadInt(NomerFileName, kLastUserNumberOffset);
  if (!read) return {};
  const int last = *read;
  const int n = NumberToHandOut(last, names.size());
  if (!WriteLastUserNumber(records, n)) return {};
  const std::vector<std::int32_t> emptyRecord(kUserRecordSize, 0);
  if (!records.WriteInts(BaseFileName, n * kUserRecordSize, emptyRecord)) {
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
  // PCs sharing the tree with a classroom server take turns through it as
  // well: locks on a network share are not to be trusted. A server that
  // does not answer (or a turn that does not come) refuses the
  // registration; without a server the steps run as on one PC.
  const classroom::RegistrationLock classroomTurn(classroom::ContentTreeServerSettings());
  if (classroomTurn.refused()) {
    platform::showMessage(QStringLiteral("Ошибка"), classroomTurn.fault());
    return {};
  }
  const std::optional<UserFilesLock> lock = UserFilesLock::Take();
  if (!lock) return {};
  const QStringList names = ReadUserNames();
  Registered registered = RegisterName(records, names, name);
  if (registered.number == 0) registered.names = names;
  return registered;
}

}  // namespace users
