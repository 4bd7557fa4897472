#pragma once
// The classroom server a content tree names in "Base\settings.ini":
//
//   [Classroom]
//   Host=school-server
//   Port=5432
//   Database=zorban
//   User=zorban_learner
//   SslMode=verify-full  (optional: verify-full for a Host that is not this
//                         machine, prefer for localhost)
//   RetrySeconds=10      (optional: how often a PC without it tries again)
//
// The password is never kept there: libpq finds it in the user's password
// file (~/.pgpass or PGPASSFILE), or the whole connection in a service
// file (Service=NAME names its section).
//
// The values reach libpq as a connection string, so one that could carry a
// keyword of its own (a space, "=", a quote, a backslash, a control
// character) is refused, and so is an SslMode that is not one of libpq's
// six words: "SslMode=disable hostaddr=..." would send the password file's
// entry to another server.

#include <QString>

namespace classroom {

struct ServerSettings {
  QString host;
  int port = 5432;
  QString database;
  QString user;
  QString sslMode;  // libpq's sslmode: disable, allow, prefer, require, verify-ca, verify-full
  QString service;  // a section of the service file (pg_service.conf)
  // How often a PC without its server tries it again (RetrySeconds).
  int retrySeconds = 10;
  // Why the section may not be used (Russian, naming the key and the file);
  // empty when it may. A refused section is never connected to.
  QString refusal;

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

// Why `settings` may not reach libpq, naming the key and `source` (the file
// or the options it came from); empty when every value is sound.
QString SettingsRefusal(const ServerSettings& settings, const QString& source);

// True for a Host on this machine: localhost, 127.x.x.x, ::1 or a socket
// folder.
bool IsLoopbackHost(const QString& host);

// The sslmode a connection asks for: the one given, else verify-full for a
// Host elsewhere and prefer on this machine; empty when a service file
// names the server (its section decides).
QString EffectiveSslMode(const ServerSettings& settings);

}  // namespace classroom
