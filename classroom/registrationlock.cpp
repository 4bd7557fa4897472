#include "classroom/registrationlock.h"

#include "classroom/serverconnection.h"
#include "platform/connectionname.h"

#include <QSqlError>
#include <QSqlQuery>

namespace classroom {

namespace {

// One number for the whole classroom: "ZORB" in ASCII.
constexpr qint64 kRegistrationLockKey = 0x5A4F5242;

}  // namespace

RegistrationLock::RegistrationLock(const ServerSettings& settings) {
  if (!settings.configured()) return;
  connectionName_ = platform::UniqueConnectionName(QStringLiteral("registration-lock"));
  QSqlError error;
  if (!OpenServerConnection(settings, connectionName_, &error)) {
    fault_ = ServerFaultReason(error);
    return;
  }
  QSqlQuery query(QSqlDatabase::database(connectionName_, false));
  // A registration takes a moment; a lock held far longer belongs to a PC
  // that hangs, and waiting on it would freeze this one.
  if (!query.exec(QStringLiteral("SET lock_timeout = '15s'"))) {
    fault_ = ServerFaultReason(query.lastError());
    return;
  }
  query.prepare(QStringLiteral("SELECT pg_advisory_lock(?)"));
  query.addBindValue(kRegistrationLockKey);
  held_ = query.exec();
  if (!held_) fault_ = ServerFaultReason(query.lastError());
}

RegistrationLock::~RegistrationLock() {
  if (connectionName_.isEmpty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (held_) {
      QSqlQuery unlock(db);
      unlock.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
      unlock.addBindValue(kRegistrationLockKey);
      unlock.exec();  // closing the connection drops the lock anyway
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
}

}  // namespace classroom
