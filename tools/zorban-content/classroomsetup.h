#pragma once
// zorban-content classroom init|check: prepares a classroom server for the
// PCs and says what a PC would see there.

#include "classroom/serverconnection.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace content_tool {

struct ClassroomReport {
  bool ok = false;
  QStringList lines;
};

// The server from a content tree's Base/settings.ini (when `tree` is not
// empty), with --host, --port, --database, --user and --sslmode over it.
// An empty host when the arguments are not understood; `error` also names a
// value libpq must not see (the settings' refusal).
classroom::ServerSettings ClassroomServerFromArguments(QStringList args, QString* error);

using classroom::kInstructorRole;
using classroom::kLearnerRole;

// Creates the store's schema on the server, or upgrades it, as the schema's
// owner; then the two roles (each made once in the cluster) and their
// rights in this database: zorban_learner reads the store and adds rows
// through the owner's functions only; zorban_instructor reads. The
// instructor's role gets `instructorPassword` (as a SCRAM verifier, so the
// text never reaches the server) unless it is nullopt (the one it has is
// kept).
ClassroomReport InitClassroom(const classroom::ServerSettings& server,
                              const std::optional<QString>& instructorPassword = std::nullopt);

// The instructor's new password, read twice through the platform (the
// terminal's echo off, or a line each of other input); nullopt with `error`
// set when it is empty or the two differ.
std::optional<QString> ReadNewPassword(QString* error);

// The SCRAM-SHA-256 verifier PostgreSQL keeps for `password` with `salt`.
QString ScramVerifier(const QString& password, const QByteArray& salt, int iterations = 4096);
// Connects as a PC would and reports the connection, the encryption, the
// schema and what the store holds; changes nothing.
ClassroomReport CheckClassroom(const classroom::ServerSettings& server);

}  // namespace content_tool
