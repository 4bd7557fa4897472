#pragma once
// Why the classroom server failed, in Russian, for the boxes, the status
// bar's hover text and "zorban-content classroom check". libpq and the
// server speak English (or the server's own language): their text and
// SQLSTATE are read here, in one table, and never shown to a learner as
// they came. The server is always called a server ("сервер класса
// host:port"), never a file.

#include <QString>

class QSqlError;

namespace classroom {

// The reason for `text` (libpq's message or the server's, as the driver
// gives it) with `sqlState` (empty when the failure came before the server
// answered). "сервер класса …" when the text says nothing known.
QString ServerFailureReason(const QString& text, const QString& sqlState);
QString ServerFailureReason(const QSqlError& error);

// Why a server of schema `version` is only read by a program that knows
// `known`.
QString NewerSchemaReason(int version, int known);

}  // namespace classroom
