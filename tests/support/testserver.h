#pragma once
// The private PostgreSQL the test script starts (ZORBAN_TEST_PG =
// HOST:PORT:DATABASE:USER). Tests that need it skip without it, so a plain
// ctest run still passes.

#include "classroom/serversettings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace testing_support {

// The test server, when the environment names one.
std::optional<classroom::ServerSettings> TestServer();

// A database of its own on the test server, dropped at the end.
class ScratchDatabase {
 public:
  ScratchDatabase();
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  bool valid() const { return valid_; }
  const classroom::ServerSettings& settings() const { return settings_; }

 private:
  classroom::ServerSettings settings_;
  bool valid_ = false;
};

// Runs one statement on `settings`' database through a connection of its
// own; the error text, empty on success.
QString RunOnServer(const classroom::ServerSettings& settings, const QString& sql);

// The lines of a "[Classroom]" section of Base/settings.ini that name the
// server's database and user; at `port` (a proxy's) when one is given.
QStringList ClassroomSection(const classroom::ServerSettings& server, int port = 0);

// The pg-test-server.sh of the source tree, to start servers of a test's own.
QString TestServerScript();

}  // namespace testing_support
