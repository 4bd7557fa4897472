#include "users/registration.h"

#include "classroom/registrationlock.h"
#include "classroom/serverlearners.h"
#include "classroom/serversettings.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "users/userfiles.h"
#include "users/userfileslock.h"

#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <mutex>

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

// The server's steps of one registration, on the connection its turn is
// held on: the turn, the check, the learners' list and the number by the
// constructor (refusal set, the text of a box, when the number is not
// had), the number's name or its return by settle(). The turn goes with
// the object.
class ServerSteps {
 public:
  explicit ServerSteps(const classroom::ServerSettings& server)
      : turn_(server, classroom::TurnConnection::Shared) {
    // PCs sharing the tree take turns through the server as well: locks on
    // a network share are not to be trusted. A server that does not answer
    // (or a turn that does not come) refuses the registration.
    if (turn_.refused()) {
      refusal = turn_.fault();
      return;
    }
    if (!turn_.held()) return;
    // The server hands out the number and the tree follows its list: PCs
    // with trees of their own share one numbering. A server this PC may
    // not write refuses before a number is taken.
    numbering_.emplace(turn_.connectionName());
    learners = numbering_->learners();
    if (learners) number = numbering_->take();
    if (!number) refusal = RefusedByServer(numbering_->refusal());
  }

  // The tree kept `kept` (0: nothing): the other PCs follow the name from
  // the server's list; a number the tree could not keep goes back. A
  // server lost just now leaves the registration kept here, and the list
  // without it until the number's holder registers again.
  void settle(int kept, const QString& name, qint64 registeredAt) {
    if (!number) return;
    if (kept == *number)
      numbering_->name(kept, name, registeredAt);
    else
      numbering_->giveBack(*number);
  }

  QString refusal;
  std::optional<classroom::ServerLearners> learners;
  std::optional<int> number;

 private:
  classroom::RegistrationLock turn_;
  std::optional<classroom::ServerNumbering> numbering_;
};

// The tree's steps for the server's `number`, under the lock of the user
// files, the names list following the server's first.
Registered KeepServerNumber(RecordFileIO& records, const QString& name,
                            const classroom::ServerLearners& learners, int number) {
  const std::optional<UserFilesLock> lock = UserFilesLock::Take();
  if (!lock) return {};
  const QStringList names = classroom::FollowedNames(ReadUserNames(), learners);
  Registered registered =
      RegisterNumber(records, names, name, [number](int) { return std::optional<int>(number); });
  if (registered.number == 0) registered.names = names;
  return registered;
}

qint64 RegistrationTime() { return platform::current().localTime().toMSecsSinceEpoch(); }

// The steps under the classroom's turn (when a server is configured) and
// the lock of the user files; `refusal` gets the text of a box to show once
// both have gone, so that no other PC waits for it.
Registered RegisterLocked(RecordFileIO& records, const QString& name,
                          const classroom::ServerSettings& server, QString* refusal) {
  if (!server.configured()) {
    const std::optional<UserFilesLock> lock = UserFilesLock::Take();
    if (!lock) return {};
    const QStringList names = ReadUserNames();
    Registered registered = RegisterName(records, names, name);
    if (registered.number == 0) registered.names = names;
    return registered;
  }
  ServerSteps steps(server);
  if (!steps.number) {
    *refusal = steps.refusal;
    return {};
  }
  Registered registered;
  try {
    registered = KeepServerNumber(records, name, *steps.learners, *steps.number);
  } catch (...) {
    steps.settle(0, name, 0);
    throw;
  }
  steps.settle(registered.number, name, RegistrationTime());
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

namespace users {

bool RegistersThroughServer() { return classroom::ContentTreeServerSettings().configured(); }

// What the window's thread tells the server's thread once the tree's files
// are written.
struct ServerRegistration::Exchange {
  std::mutex mutex;
  std::condition_variable answered;
  bool told = false;
  int kept = 0;  // the number the tree kept, 0 for none
  qint64 registeredAt = 0;
};

ServerRegistration::ServerRegistration(RecordFileIO& records, QString name, QObject* parent)
    : QObject(parent),
      records_(records),
      name_(std::move(name)),
      exchange_(std::make_shared<Exchange>()) {}

ServerRegistration::~ServerRegistration() {
  {
    const std::lock_guard<std::mutex> hold(exchange_->mutex);
    exchange_->told = true;
  }
  exchange_->answered.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ServerRegistration::start() {
  const classroom::ServerSettings server = classroom::ContentTreeServerSettings();
  QPointer<ServerRegistration> self(this);
  worker_ = std::thread([self, server, name = name_, exchange = exchange_] {
    // Connections are used on the thread that opened them: the steps live
    // here, and the turn goes before the window hears how it ended.
    std::optional<ServerSteps> steps;
    steps.emplace(server);
    const std::optional<int> number = steps->number;
    const QString refusal = steps->refusal;
    const classroom::ServerLearners learners =
        steps->learners.value_or(classroom::ServerLearners{});
    if (!number) steps.reset();
    QMetaObject::invokeMethod(
        self.data(),
        [self, refusal, number, learners] {
          if (self) self->numberCame(refusal, number, learners);
        },
        Qt::QueuedConnection);
    if (!number) return;
    std::unique_lock<std::mutex> hold(exchange->mutex);
    exchange->answered.wait(hold, [&] { return exchange->told; });
    const int kept = exchange->kept;
    const qint64 at = exchange->registeredAt;
    hold.unlock();
    steps->settle(kept, name, at);
    steps.reset();
    QMetaObject::invokeMethod(
        self.data(),
        [self] {
          if (self) self->settled();
        },
        Qt::QueuedConnection);
  });
}

void ServerRegistration::numberCame(const QString& refusal, std::optional<int> number,
                                    const classroom::ServerLearners& learners) {
  if (!number) {
    if (!refusal.isEmpty()) platform::showMessage(QStringLiteral("Ошибка"), refusal);
    emit finished();
    return;
  }
  try {
    registered_ = KeepServerNumber(records_, name_, learners, *number);
  } catch (...) {
    failure_ = std::current_exception();
    registered_ = {};
  }
  {
    const std::lock_guard<std::mutex> hold(exchange_->mutex);
    exchange_->told = true;
    exchange_->kept = registered_.number;
    exchange_->registeredAt = RegistrationTime();
  }
  exchange_->answered.notify_all();
}

void ServerRegistration::settled() { emit finished(); }

}  // namespace users
