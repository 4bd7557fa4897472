#include "desk/serverdesk.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace desk {

QStringList ServerDeskStatements() {
  QFile file(QStringLiteral(":/progress/schema/server-desk.sql"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList statements;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
    statements << (line.endsWith(QLatin1Char(';')) ? line.chopped(1) : line);
  }
  return statements;
}

QStringList ServerDeskSignatures() {
  return {QStringLiteral("zorban_set_learner_group(INTEGER, TEXT)"),
          QStringLiteral("zorban_add_homework(INTEGER, INTEGER, TEXT, INTEGER, BIGINT, BIGINT)"),
          QStringLiteral("zorban_remove_homework(INTEGER)")};
}

QString PrepareServerDesk(QSqlDatabase& db) {
  QStringList missing;
  for (const QString& signature : ServerDeskSignatures())
    missing << QStringLiteral("to_regprocedure('%1') IS NULL").arg(signature);
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("SELECT ") + missing.join(u" OR ")) || !query.next())
    return query.lastError().text();
  if (!query.value(0).toBool()) return {};
  query.finish();
  if (!db.transaction()) return db.lastError().text();
  for (const QString& statement : ServerDeskStatements())
    if (!query.exec(statement)) {
      const QString reason = query.lastError().text();
      db.rollback();
      return reason;
    }
  if (!db.commit()) {
    const QString reason = db.lastError().text();
    db.rollback();
    return reason;
  }
  return {};
}

}  // namespace desk
