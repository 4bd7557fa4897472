/*
 * Runs each store read on a new thread with its own named database connection, then posts the
 * result to a context object on the creating thread, where the callback runs if its owner still
 * exists. Threads are joined before the context goes, so a worker always has somewhere to post.
 */
#include "progress/backgroundread.h"

#include "classroom/serverconnection.h"
#include "platform/contenterror.h"

#include <QCoreApplication>
#include <QEvent>

namespace progress {

namespace {

BackgroundReads::Result ReadOnItsOwn(const StoreLocation& location, const QString& name,
                                     const BackgroundReads::Read& read) {
  BackgroundReads::Result result;
  {
    if (OpenReadConnection(location, name)) try {
        result = read(QSqlDatabase::database(name, false));
      } catch (const platform::ContentError&) {
        result.clear();
      }
    // The inner scope ends every QSqlDatabase handle before removeDatabase, which needs the
    // connection to be out of use. Passing false fetches the connection without opening it.
    QSqlDatabase::database(name, false).close();
  }
  QSqlDatabase::removeDatabase(name);
  return result;
}

}  // namespace

bool OpenReadConnection(const StoreLocation& location, const QString& name) {
  if (location.server.configured()) return classroom::OpenServerConnection(location.server, name);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(location.path);
  // A locked file is waited for up to 5000 ms before a read fails.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
  return db.open();
}

BackgroundReads::BackgroundReads() : context_(std::make_unique<QObject>()) {}

BackgroundReads::~BackgroundReads() {
  for (std::thread& thread : threads_) thread.join();
}

void BackgroundReads::start(const StoreLocation& location, Read read, QObject* owner,
                            std::function<void(Result)> done) {
  QObject* context = context_.get();
  // Connection names are global to the process, so the counter keeps this object's parallel reads
  // apart.
  const QString name = QStringLiteral("zorban-background-read-%1").arg(++next_);
  QPointer<QObject> wanted(owner);
  threads_.emplace_back([=, read = std::move(read), done = std::move(done)] {
    Result result = ReadOnItsOwn(location, name, read);
    // The context outlives the thread (the destructor joins first).
    QMetaObject::invokeMethod(
        context,
        [wanted, done, result = std::move(result)] {
          if (wanted) done(result);
        },
        Qt::QueuedConnection);
  });
}

void BackgroundReads::finish() {
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  // After the joins every result is already posted; this delivers them at once, without an event
  // loop.
  QCoreApplication::sendPostedEvents(context_.get(), QEvent::MetaCall);
}

}  // namespace progress
