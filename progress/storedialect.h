#pragma once
// What differs between the store's two drivers, kept in one place: the key
// columns and where the schema version is kept (SQLite's user_version, a
// schema_version table on the server). Everything else is the same SQL.

#include "progress/progressstore.h"

#include <QString>

class QSqlQuery;

namespace progress {

// A schema statement, written in SQLite's words, in the driver's dialect.
QString InDialect(const char* statement, StoreDriver driver);

bool WriteSchemaVersion(QSqlQuery& query, StoreDriver driver, int version);

// The server's own tables: its schema version and the receipts of the
// entries it took, so an entry sent twice is kept once.
inline const char* const kServerTables[] = {
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS answer_receipts (receipt TEXT PRIMARY KEY)",
};

}  // namespace progress
