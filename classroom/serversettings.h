#pragma once
// The classroom server a content tree names in "Base\settings.ini":
//
//   [Classroom]
//   Host=school-server
//   Port=5432
//   Database=zorban
//   User=zorban
//   SslMode=verify-full
//   RetrySeconds=10      (optional: how often a PC without it tries again)
//
// The password is never kept there: libpq finds it in the user's password
// file (~/.pgpass or PGPASSFILE), or the whole connection in a service
// file (Service=NAME names its section).

#include <QString>

namespace classroom {

struct ServerSettings {
  QString host;
  int port = 5432;
  QString database;
  QString user;
  QString sslMode;  // libpq's sslmode: disable, require, verify-ca, verify-full
  QString service;  // a section of the service file (pg_service.conf)
  // How often a PC without its server tries it again (RetrySeconds).
  int retrySeconds = 10;

  bool configured() const { return !host.isEmpty() || !service.isEmpty(); }
  // "user@host:port/database", for messages and to key the outbox.
  QString describe() const;
};

// The [Classroom] section of an ini file; not configured without a Host.
ServerSettings ReadServerSettings(const QString& iniPath);
// The section of "Base\settings.ini" in the content tree.
ServerSettings ContentTreeServerSettings();
// HOST:PORT:DATABASE:USER, as the test server script prints it.
ServerSettings ParseServerSpec(const QString& spec);

}  // namespace classroom
