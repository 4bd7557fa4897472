#pragma once
// The layout of the progress store over the program's versions. Each
// version has one upgrade step: the statements that turn a file of the
// version before into one of this version. A new file runs every step from
// the first, so a fresh store and an upgraded one are built the same way.
// Each step is a frozen file, progress/schema/vN.sql, built in as a
// resource (with its fill, vN-fill.sql, where it has one): a later layout
// is one more file and one more entry at the end of the step table
// (schemaupgrade.cpp); the files that have shipped never change, and a
// test pins their digests.
//
// The statements are portable SQL (no SQLite-only functions), so that the
// same steps run on the classroom server (storedialect.h turns the key
// columns into the server's). The version number is SQLite's user_version
// or the server's schema_version table; the file backup is SQLite's own.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <optional>

namespace progress {

// The layout this program writes.
inline constexpr int kSchemaVersion = 5;

// The statements of the step to `version` (1 ... kSchemaVersion). A step
// may also fill its new tables from the rows already there, in the same
// transaction (UpgradeSchema runs it).
QStringList UpgradeStatements(int version);

// The classroom server's own tables (its schema version, the receipts),
// made before the first step.
QStringList ServerTables();

// Creates the server's schema or upgrades it, and the functions the PCs
// write through, under an advisory lock (many PCs may start at once); the
// version found before, or nullopt.
std::optional<int> PrepareServerSchema(QSqlDatabase& db, QSqlError* error);
// Why a server written by a newer program is not written.
QString NewerServerReason(int version);

// The layout version the file carries; 0 for a new, empty file.
std::optional<int> ReadSchemaVersion(const QSqlDatabase& db, QSqlError* error);

// Runs the steps from `fromVersion` up to kSchemaVersion and stamps the
// version, all in one transaction: on failure the file is left as it was.
bool UpgradeSchema(QSqlDatabase& db, int fromVersion, QSqlError* error);

// Where the copy of a file of `version` is kept before its upgrade:
// "progress.sqlite.v1.bak" beside "progress.sqlite".
QString BackupPath(const QString& storePath, int version);

// A consistent copy of the open database at `target` (replacing an older
// copy there only once the new one is complete).
bool BackUpDatabase(const QSqlDatabase& db, const QString& target, QSqlError* error);

}  // namespace progress
