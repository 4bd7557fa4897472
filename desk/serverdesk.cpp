#include "desk/serverdesk.h"

#include "classroom/storewrites.h"

#include <QSqlError>
#include <QSqlQuery>

namespace desk {

QStringList ServerDeskStatements() {
  return classroom::FrozenSqlFile(QStringLiteral(":/progress/schema/server-desk.sql"));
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
