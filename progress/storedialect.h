#pragma once
// What differs between the store's two drivers, kept in one place: the key
// columns and where the schema version is kept (SQLite's user_version, a
// schema_version table on the classroom server). Everything else is the
// same SQL.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace progress {

// True for a connection to the classroom server (QPSQL).
bool OnServer(const QSqlDatabase& db);

// A schema statement, written in SQLite's words, in the connection's
// dialect.
QString InDialect(const QString& statement, const QSqlDatabase& db);

// After an upgrade step copied rows with their ids, the server's id
// counters start past them.
QStringList IdCountersPastCopiedRows();

}  // namespace progress
