#pragma once
// zorban-content classroom init|check: prepares a classroom server for the
// PCs and says what a PC would see there.

#include "classroom/serversettings.h"

#include <QString>
#include <QStringList>

namespace content_tool {

struct ClassroomReport {
  bool ok = false;
  QStringList lines;
};

// The server from a content tree's Base/settings.ini (when `tree` is not
// empty), with --host, --port, --database, --user and --sslmode over it.
// An empty host when the arguments are not understood.
classroom::ServerSettings ClassroomServerFromArguments(QStringList args, QString* error);

// Creates the store's schema on the server, or upgrades it.
ClassroomReport InitClassroom(const classroom::ServerSettings& server);
// Connects as a PC would and reports the connection, the encryption, the
// schema and what the store holds; changes nothing.
ClassroomReport CheckClassroom(const classroom::ServerSettings& server);

}  // namespace content_tool
