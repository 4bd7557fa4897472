#include "instructor/serverinstructor.h"

#include "classroom/serverconnection.h"
#include "platform/connectionname.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

#include <memory>

namespace instructor {

ServerVerdict CheckOnServer(const classroom::ServerSettings& server, const QString& typed,
                            QString* reason) {
  // An empty password would let libpq look in the password file.
  if (typed.isEmpty()) return ServerVerdict::Wrong;
  classroom::ServerSettings instructor = server;
  instructor.user = QLatin1String(classroom::kInstructorRole);
  const QString name = platform::UniqueConnectionName(QStringLiteral("instructor-check"));
  QSqlError error;
  const bool open = classroom::OpenServerConnection(instructor, name, &error, typed);
  QSqlDatabase::database(name, false).close();
  QSqlDatabase::removeDatabase(name);
  if (open) return ServerVerdict::Admitted;
  // The driver gives no SQLSTATE for a refused connection; the server's
  // refusal of the password reads so in English and in Russian.
  const QString text = error.text();
  for (const char* refusal : {"password authentication failed", "по паролю"})
    if (text.contains(QString::fromUtf8(refusal), Qt::CaseInsensitive)) return ServerVerdict::Wrong;
  if (reason) *reason = classroom::ServerFaultReason(error);
  return ServerVerdict::Unreachable;
}

void ServerInstructorCheck::start(const classroom::ServerSettings& server, const QString& typed) {
  if (running_) return;
  running_ = true;
  auto result =
      std::make_shared<std::pair<ServerVerdict, QString>>(ServerVerdict::Wrong, QString());
  QThread* thread = QThread::create(
      [server, typed, result] { result->first = CheckOnServer(server, typed, &result->second); });
  // Made here, so the answer arrives in this object's thread, and never
  // once this object is gone.
  connect(thread, &QThread::finished, this, [this, result] {
    running_ = false;
    emit answered(result->first, result->second);
  });
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

}  // namespace instructor
