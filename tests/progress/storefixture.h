#pragma once
// A progress store on a real file in a scratch directory, or in a database
// of its own on the test server, and short ways to feed it what the
// tickets window would report.

#include "progress/progressstore.h"
#include "progress/statistics.h"
#include "tests/support/testserver.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

namespace progress_testing {

inline const QDateTime kMorning{QDate(2026, 3, 2), QTime(9, 0, 0)};

inline TicketAnswerEvent Answer(const QString& id, bool right, int minute = 0,
                                tickets::StudyMode mode = tickets::StudyMode::Ticket) {
  return {id, right ? 1 : 2, right, mode, kMorning.addSecs(60 * minute)};
}

inline TicketSetEvent Ticket(int ticket, int mistakes, int minute = 0) {
  return {tickets::StudyMode::Ticket,
          ticket,
          kMorning.addSecs(60 * minute),
          kMorning.addSecs(60 * minute + 30),
          false,
          tickets::ExamReason::None,
          mistakes,
          0};
}

inline TicketSetEvent Exam(bool passed, int minute, int mistakes = 0) {
  return {tickets::StudyMode::Exam,
          0,
          kMorning.addSecs(60 * minute),
          kMorning.addSecs(60 * minute + 15 * 60),
          passed,
          passed ? tickets::ExamReason::None : tickets::ExamReason::ThreeMistakes,
          mistakes,
          passed ? 0 : 10};
}

// A connection of its own to a store file, as another program (or an older
// one) would hold it: no upgrade, no pragmas.
class OtherConnection {
 public:
  explicit OtherConnection(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
    db.setDatabaseName(path);
    db.open();
  }
  ~OtherConnection() {
    QSqlDatabase::database(kName, false).close();
    QSqlDatabase::removeDatabase(kName);
  }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;
  QSqlDatabase db() const { return QSqlDatabase::database(kName, false); }
  bool exec(const QString& sql) const { return QSqlQuery(db()).exec(sql); }

 private:
  static inline const QString kName = QStringLiteral("other-connection");
};

class StoreFile {
 public:
  explicit StoreFile(progress::StoreDriver driver = progress::StoreDriver::Sqlite)
      : driver_(driver) {
    if (driver_ == progress::StoreDriver::Postgres) server_.emplace();
  }
  QString path() const { return dir_.filePath(QStringLiteral("progress.sqlite")); }
  progress::StoreLocation location() const {
    progress::StoreLocation location;
    location.path = path();
    if (server_) location.server = server_->settings();
    location.outboxPath = dir_.filePath(QStringLiteral("outbox.sqlite"));
    return location;
  }
  // False when the driver's server is missing (the test then skips).
  bool available() const { return !server_ || server_->valid(); }
  // A store opened on the file; a fresh object each call, as after a restart.
  std::unique_ptr<progress::ProgressStore> open() const {
    auto store = std::make_unique<progress::ProgressStore>(location());
    store->open();
    return store;
  }

 private:
  progress::StoreDriver driver_;
  QTemporaryDir dir_;
  std::optional<testing_support::ScratchDatabase> server_;
};

// A test run once per driver: on the SQLite file and on the server.
class BothDrivers : public ::testing::TestWithParam<progress::StoreDriver> {
 protected:
  void SetUp() override {
    if (!file.available()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  }
  StoreFile file{GetParam()};
};

inline std::string DriverName(const ::testing::TestParamInfo<progress::StoreDriver>& info) {
  return info.param == progress::StoreDriver::Sqlite ? "Sqlite" : "Postgres";
}

#define INSTANTIATE_FOR_BOTH_DRIVERS(suite)                                              \
  INSTANTIATE_TEST_SUITE_P(                                                              \
      Drivers, suite,                                                                    \
      ::testing::Values(progress::StoreDriver::Sqlite, progress::StoreDriver::Postgres), \
      progress_testing::DriverName)

}  // namespace progress_testing
