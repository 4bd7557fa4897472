#pragma once
// The desk's part of the classroom server (progress/schema/server-desk.sql):
// the owner's functions that write a learner's group and the homework. The
// PCs' role may change no table, and only the instructor's role is granted
// these ("zorban-content classroom init"), so a learner who bypasses the
// program cannot set his own tasks done or move himself between groups.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace desk {

// The file's statements, in order.
QStringList ServerDeskStatements();
// "zorban_set_learner_group(INTEGER, TEXT)" and the others, for the grants.
QStringList ServerDeskSignatures();

// Makes the functions where one is missing, all or nothing; a role that may
// not create them leaves them to "classroom init" (its writes are refused
// until then). Run with the schema's advisory lock held. Empty, or the
// server's reason.
QString PrepareServerDesk(QSqlDatabase& db);

}  // namespace desk
