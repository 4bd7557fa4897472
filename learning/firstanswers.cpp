#include "learning/firstanswers.h"

#include "platform/contenterror.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace learning {

ClassAnswers FirstAnswersOf(const QSqlDatabase& db, const tickets::TicketBank& bank, int learner) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // Only the first row of each learner and question leaves the database.
  query.prepare(
      QStringLiteral("SELECT learner, question, correct FROM ("
                     " SELECT a.learner, a.question, a.correct, ROW_NUMBER() OVER"
                     " (PARTITION BY a.learner, a.question ORDER BY a.answered_at, a.id) AS n"
                     " FROM answers a JOIN learners l ON l.id = a.learner"
                     " WHERE l.number <> 0 OR a.learner = ?) AS firsts WHERE n = 1"));
  query.bindValue(0, learner);
  if (!query.exec())
    throw platform::ContentError(QStringLiteral("Не удается прочитать файл %1: %2")
                                     .arg(db.databaseName(), query.lastError().text()));
  ClassAnswers result;
  QHash<int, int> indexOf;
  while (query.next()) {
    const int question = bank.indexOf(query.value(1).toString());
    if (question < 0) continue;
    const int id = query.value(0).toInt();
    auto found = indexOf.constFind(id);
    if (found == indexOf.constEnd()) found = indexOf.insert(id, result.learners++);
    result.answers.push_back({*found, question, query.value(2).toInt() == 1});
  }
  result.learner = indexOf.value(learner, -1);
  return result;
}

}  // namespace learning
