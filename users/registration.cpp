#include "users/registration.h"

#include "classroom/registrationlock.h"
#include "classroom/serverlearners.h"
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

QString RefusedByServer(const QString& reason) {
  return QStringLiteral(
             "Регистрация сейчас невозможна: %1.\nНомер не выдан. Сообщите об этом "
             "преподавателю.")
      .arg(reason);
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
  return RegisterNumber(records, names, name, [&names](int last) {
    return std::optional<int>(NumberToHandOut(last, names.size()));
  });
}

Registered RegisterNumber(RecordFileIO& records, const QStringList& names, const QString& name,
                          const std::function<std::optional<int>(int last)>& handOut) {
  const std::optional<std::int32_t> read = records.ReadInt(NomerFileName, kLastUserNumberOffset);
  if (!read) return {};
  const int last = *read;
  const std::optional<int> handed = handOut(last);
  if (!handed) return {};
  const int n = *handed;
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

namespace {

// The steps under the classroom's turn (when a server is configured) and
// the lock of the user files; `refusal` gets the text of a box to show once
// both have gone, so that no other PC waits for it.
Registered RegisterLocked(RecordFileIO& records, const QString& name,
                          const classroom::ServerSettings& server, QString* refusal) {
  // PCs sharing the tree with a classroom server take turns through it as
  // well: locks on a network share are not to be trusted. A server that
  // does not answer (or a turn that does not come) refuses the
  // registration; without a server the steps run as on one PC.
  const classroom::RegistrationLock classroomTurn(server);
  if (classroomTurn.refused()) {
    *refusal = classroomTurn.fault();
    return {};
  }
  // With a server, the server hands out the number and the tree follows
  // its list: PCs with trees of their own share one numbering. A server
  // this PC may not write refuses before a number is taken.
  std::optional<classroom::ServerNumbering> numbering;
  std::optional<classroom::ServerLearners> known;
  if (classroomTurn.held()) {
    numbering.emplace(server);
    known = numbering->learners();
    if (!known) {
      *refusal = RefusedByServer(numbering->refusal());
      return {};
    }
  }
  const std::optional<UserFilesLock> lock = UserFilesLock::Take();
  if (!lock) return {};
  QStringList names = ReadUserNames();
  if (!numbering) {
    Registered registered = RegisterName(records, names, name);
    if (registered.number == 0) registered.names = names;
    return registered;
  }
  names = classroom::FollowedNames(names, *known);
  // A number the tree could not keep goes back to the server, as the
  // tree's own number file is put back.
  std::optional<int> taken;
  Registered registered;
  try {
    registered = RegisterNumber(records, names, name, [&](int) {
      taken = numbering->take();
      return taken;
    });
  } catch (...) {
    if (taken) numbering->giveBack(*taken);
    throw;
  }
  if (registered.number == 0) {
    registered.names = names;
    if (taken) numbering->giveBack(*taken);
    if (!numbering->refusal().isEmpty()) *refusal = RefusedByServer(numbering->refusal());
    return registered;
  }
  // The other PCs follow the name from the server's list; a server lost
  // just now leaves the registration kept here, and the list without it
  // until the number's holder registers again.
  numbering->name(registered.number, name, platform::current().localTime().toMSecsSinceEpoch());
  return registered;
}

}  // namespace

Registered RegisterUnderLock(RecordFileIO& records, const QString& name) {
  QString refusal;
  Registered registered =
      RegisterLocked(records, name, classroom::ContentTreeServerSettings(), &refusal);
  if (!refusal.isEmpty()) platform::showMessage(QStringLiteral("Ошибка"), refusal);
  return registered;
}

}  // namespace users
