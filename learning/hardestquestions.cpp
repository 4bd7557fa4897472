#include "learning/hardestquestions.h"

#include "learning/learningstore.h"
#include "platform/contenterror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace learning {

namespace {

std::vector<HardQuestion> Rows(const QSqlDatabase& db, const QString& sql,
                               const QVariantList& values) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  query.prepare(sql);
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values.at(i));
  if (!query.exec())
    throw platform::ContentError(QStringLiteral("Не удается прочитать файл %1: %2")
                                     .arg(db.databaseName(), query.lastError().text()));
  std::vector<HardQuestion> rows;
  while (query.next())
    rows.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt()});
  return rows;
}

}  // namespace

std::vector<HardQuestion> HardestForAll(const QSqlDatabase& db, int learner) {
  return Rows(
      db,
      QStringLiteral(
          "SELECT p.question, SUM(p.answered), SUM(p.answered) - SUM(p.answered_right)"
          " FROM question_progress p JOIN learners l ON l.id = p.learner"
          " WHERE l.number <> 0 AND p.question NOT IN (SELECT question FROM question_progress"
          " WHERE learner = ? AND right_streak >= ?)"
          " GROUP BY p.question HAVING SUM(p.answered) >= ?"
          " AND SUM(p.answered) > SUM(p.answered_right)"
          " ORDER BY 1.0 * (SUM(p.answered) - SUM(p.answered_right)) / SUM(p.answered) DESC,"
          " SUM(p.answered) - SUM(p.answered_right) DESC, p.question LIMIT ?"),
      {learner, kRightInARowToDrop, kHardestMinAnswers, kHardestCount});
}

std::vector<HardQuestion> HardestOf(const QSqlDatabase& db, int learner) {
  return Rows(db,
              QStringLiteral("SELECT question, answered, answered - answered_right"
                             " FROM question_progress WHERE learner = ?"
                             " AND answered > answered_right AND right_streak < ?"
                             " ORDER BY 1.0 * (answered - answered_right) / answered DESC,"
                             " answered - answered_right DESC, question LIMIT ?"),
              {learner, kRightInARowToDrop, kHardestCount});
}

QString MistakesText(const HardQuestion& question) {
  return QStringLiteral("ошибок %1 из %2").arg(question.wrong).arg(question.answered);
}

}  // namespace learning
