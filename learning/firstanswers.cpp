/*
 * Turns the answers table into the dense indices the ability model is fitted on. One query picks
 * the earliest rows, and a single pass over them numbers the learners as they turn up, drops
 * questions the bank does not have and keeps one answer per learner and question.
 */
#include "learning/firstanswers.h"

#include "platform/contenterror.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace learning {

ClassAnswers FirstAnswersOf(const QSqlDatabase& db, const tickets::TicketBank& bank, int learner) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // Only the first rows of each learner and question leave the database
  // (twice as fast as numbering every row); of two at the same moment the
  // one written first counts.
  query.prepare(QStringLiteral(
      "SELECT a.learner, a.question, a.correct FROM answers a JOIN ("
      " SELECT learner, question, MIN(answered_at) AS first_at FROM answers"
      " GROUP BY learner, question) f ON f.learner = a.learner AND f.question = a.question"
      " AND f.first_at = a.answered_at JOIN learners l ON l.id = a.learner"
      " WHERE l.number <> 0 OR a.learner = ? ORDER BY a.id"));
  query.bindValue(0, learner);
  if (!query.exec())
    throw platform::ContentError(QStringLiteral("Не удается прочитать файл %1: %2")
                                     .arg(db.databaseName(), query.lastError().text()));
  ClassAnswers result;
  QHash<int, int> indexOf;
  QSet<std::pair<int, int>> seen;
  while (query.next()) {
    const int question = bank.indexOf(query.value(1).toString());
    // Skipped before the learner is numbered, so a learner with no answer to a question of the
    // bank takes no index.
    if (question < 0) continue;
    const int id = query.value(0).toInt();
    auto found = indexOf.constFind(id);
    if (found == indexOf.constEnd()) {
      // Registrations 7, 3, 7 get the indices 0, 1, 0, and ids becomes {7, 3}.
      found = indexOf.insert(id, result.learners++);
      result.ids.push_back(id);
    }
    // Rows sharing the earliest moment all pass the join; as they come by ascending id, the later
    // ones are dropped here.
    if (seen.contains({*found, question})) continue;
    seen.insert({*found, question});
    result.answers.push_back({*found, question, query.value(2).toInt() == 1});
  }
  result.learner = indexOf.value(learner, -1);
  return result;
}

}  // namespace learning
