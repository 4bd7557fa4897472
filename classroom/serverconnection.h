#pragma once
// A Qt SQL connection (QPSQL) to the classroom server, and how its errors
// read: a connection that is gone (server stopped, network cut) is opened
// again later; anything else is the server's answer.

#include "classroom/serversettings.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <utility>
#include <vector>

class QSqlError;

namespace classroom {

// The roles "zorban-content classroom init" makes: the PCs' and the
// instructor's (whose password is the instructor's own).
inline const char* const kLearnerRole = "zorban_learner";
inline const char* const kInstructorRole = "zorban_instructor";

// How long a PC waits for the server to answer a connection.
inline constexpr int kConnectTimeoutSeconds = 3;

// Adds the QPSQL connection `name` for the server and opens it; false, with
// the reason in `error`, when the server cannot be reached or refuses, or
// when the settings are refused (nothing is sent then).
// `password` is given to the server as typed (the instructor's); otherwise
// libpq finds one in the password file.
bool OpenServerConnection(const ServerSettings& settings, const QString& name,
                          QSqlError* error = nullptr, const QString& password = QString());

// The keywords and values libpq is given for the server, as the Qt
// connection gives them (for a connection of libpq's own); check the
// settings' refusal first.
std::vector<std::pair<QByteArray, QByteArray>> ConnectionParameters(const ServerSettings& settings);

// libpq's connection under an open PostgreSQL connection of Qt's (a
// PGconn*), or null for any other.
void* LibpqHandle(const QSqlDatabase& db);

// True when `error` (from `db`) means the connection itself is lost.
bool ConnectionLost(const QSqlDatabase& db, const QSqlError& error);

// True when the connection is closed or libpq has given it up (a query on
// it failed for that reason).
bool ConnectionBroken(const QSqlDatabase& db);

// The server's reason in Russian, for the boxes (classroom/serverreasons.h).
QString ServerFaultReason(const QSqlError& error);

// The operating-system socket of an open connection; -1 when unknown.
int ConnectionSocket(const QSqlDatabase& db);

}  // namespace classroom
