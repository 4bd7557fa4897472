#include "instructor/serverinstructor.h"

#include "classroom/serverconnection.h"
#include "platform/connectionname.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

#include <exception>
#include <utility>

namespace instructor {

namespace {

void Remove(const QString& name) {
  if (!QSqlDatabase::contains(name)) return;
  QSqlDatabase::database(name, false).close();
  QSqlDatabase::removeDatabase(name);
}

// 42883: no such function; 42501: no right to call it. Either way the
// server's desk was prepared by an older "classroom init".
QString WriteFailure(const QSqlError& error) {
  const QString state = error.nativeErrorCode();
  if (state == QLatin1String("42883") || state == QLatin1String("42501"))
    return QStringLiteral(
        "сервер класса не принимает от преподавателя группы и задания; нужно снова "
        "выполнить «zorban-content classroom init»");
  return classroom::ServerFaultReason(error);
}

// The connection's side of InstructorConnection, in its thread: the Qt
// connection is made, used and removed there alone.
class ConnectionWorker : public QObject {
  Q_OBJECT
 public:
  explicit ConnectionWorker(QString name) : name_(std::move(name)) {}
  ~ConnectionWorker() override { Remove(name_); }

  void check(quint64 epoch, const classroom::ServerSettings& server, const QString& typed) {
    Remove(name_);
    QString reason;
    const ServerVerdict verdict = OpenOnServer(server, typed, name_, &reason);
    emit checked(epoch, static_cast<int>(verdict), reason);
  }

  void write(quint64 ticket, const InstructorConnection::Write& write) {
    QString failure;
    bool lost = !QSqlDatabase::contains(name_);
    if (lost) {
      failure = QStringLiteral("соединение с сервером класса закрыто");
    } else {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      QSqlError error;
      bool ok = false;
      try {
        ok = write(db, &error);
      } catch (const std::exception& e) {
        error = QSqlError(QString(), QString::fromUtf8(e.what()), QSqlError::UnknownError);
      }
      if (!ok) {
        lost = classroom::ConnectionLost(db, error);
        failure = lost ? classroom::ServerFaultReason(error) : WriteFailure(error);
      }
    }
    // A lost connection is never opened again: the password is gone.
    if (lost) Remove(name_);
    emit wrote(ticket, failure, lost);
  }

  void close() { Remove(name_); }

 signals:
  void checked(quint64 epoch, int verdict, const QString& reason);
  void wrote(quint64 ticket, const QString& failure, bool lost);

 private:
  const QString name_;
};

}  // namespace

ServerVerdict OpenOnServer(const classroom::ServerSettings& server, const QString& typed,
                           const QString& name, QString* reason) {
  // An empty password would let libpq look in the password file.
  if (typed.isEmpty()) return ServerVerdict::Wrong;
  classroom::ServerSettings instructor = server;
  instructor.user = QLatin1String(classroom::kInstructorRole);
  QSqlError error;
  if (classroom::OpenServerConnection(instructor, name, &error, typed)) {
    // The open connection needs it no more; the handle keeps none.
    QSqlDatabase::database(name, false).setPassword(QString());
    return ServerVerdict::Admitted;
  }
  Remove(name);
  // The driver gives no SQLSTATE for a refused connection; the server's
  // refusal of the password reads so in English and in Russian.
  const QString text = error.text();
  for (const char* refusal : {"password authentication failed", "по паролю"})
    if (text.contains(QString::fromUtf8(refusal), Qt::CaseInsensitive)) return ServerVerdict::Wrong;
  if (reason) *reason = classroom::ServerFaultReason(error);
  return ServerVerdict::Unreachable;
}

InstructorConnection::~InstructorConnection() {
  // The worker goes with its thread, and the connection with it. Closing
  // asks nothing of the server, so an idle thread is waited for (the
  // program may be ending); one still waiting for the server is left to
  // end by itself.
  if (!thread_) return;
  thread_->quit();
  if (outstanding_ == 0) thread_->wait();
}

void InstructorConnection::ensureThread() {
  if (thread_) return;
  name_ = platform::UniqueConnectionName(QStringLiteral("instructor"));
  auto* worker = new ConnectionWorker(name_);
  thread_ = new QThread();
  worker->moveToThread(thread_);
  worker_ = worker;
  // Made here, so the answers arrive in this object's thread, and never
  // once this object is gone.
  connect(worker, &ConnectionWorker::checked, this,
          [this](quint64 epoch, int verdict, const QString& reason) {
            --outstanding_;
            // A check the session closed before it was answered is over.
            if (epoch != epoch_) return;
            checking_ = false;
            open_ = static_cast<ServerVerdict>(verdict) == ServerVerdict::Admitted;
            emit answered(static_cast<ServerVerdict>(verdict), reason);
          });
  connect(worker, &ConnectionWorker::wrote, this,
          [this](quint64 ticket, const QString& failure, bool lost) {
            written(ticket, failure, lost);
          });
  connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
  connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
  thread_->start();
}

void InstructorConnection::start(const classroom::ServerSettings& server, const QString& typed) {
  if (checking_) return;
  ensureThread();
  checking_ = true;
  open_ = false;
  ++outstanding_;
  auto* worker = static_cast<ConnectionWorker*>(worker_);
  QMetaObject::invokeMethod(
      worker, [worker, epoch = epoch_, server, typed] { worker->check(epoch, server, typed); },
      Qt::QueuedConnection);
}

void InstructorConnection::write(Write write, Written done) {
  if (!open_ || !worker_) {
    if (done) done(QStringLiteral("соединение преподавателя с сервером класса не открыто"));
    return;
  }
  const quint64 ticket = ++nextTicket_;
  pending_[ticket] = std::move(done);
  ++outstanding_;
  auto* worker = static_cast<ConnectionWorker*>(worker_);
  QMetaObject::invokeMethod(
      worker, [worker, ticket, write = std::move(write)] { worker->write(ticket, write); },
      Qt::QueuedConnection);
}

void InstructorConnection::written(std::uint64_t ticket, const QString& failure, bool lost) {
  --outstanding_;
  if (lost) open_ = false;
  const auto found = pending_.find(ticket);
  if (found == pending_.end()) return;
  Written done = std::move(found->second);
  pending_.erase(found);
  if (done) done(failure);
}

void InstructorConnection::close() {
  open_ = false;
  checking_ = false;
  ++epoch_;
  if (!worker_) return;
  auto* worker = static_cast<ConnectionWorker*>(worker_);
  QMetaObject::invokeMethod(
      worker, [worker] { worker->close(); }, Qt::QueuedConnection);
}

}  // namespace instructor

#include "serverinstructor.moc"
