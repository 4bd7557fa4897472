#include "learning/learningstore.h"

#include "platform/contenterror.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

namespace learning {

namespace {

QSqlQuery Prepared(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  query.prepare(sql);
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values.at(i));
  return query;
}

QSqlQuery Read(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery query = Prepared(db, sql, values);
  if (!query.exec())
    throw platform::ContentError(QStringLiteral("Не удается прочитать файл %1: %2")
                                     .arg(db.databaseName(), query.lastError().text()));
  return query;
}

QStringList Column(QSqlQuery query) {
  QStringList ids;
  while (query.next()) ids << query.value(0).toString();
  return ids;
}

QuestionMemory MemoryFrom(const QSqlQuery& row, int first) {
  return {row.value(first).toString(),
          {row.value(first + 1).toDouble(), row.value(first + 2).toDouble()},
          QDate::fromJulianDay(row.value(first + 3).toLongLong())};
}

}  // namespace

std::vector<QuestionMemory> MemoriesOf(const QSqlDatabase& db, int learner) {
  QSqlQuery query = Read(db,
                         QStringLiteral("SELECT question, stability, difficulty, last_day"
                                        " FROM question_memory WHERE learner = ?"),
                         {learner});
  std::vector<QuestionMemory> memories;
  while (query.next()) memories.push_back(MemoryFrom(query, 0));
  return memories;
}

QStringList DueToday(const QSqlDatabase& db, int learner, const QDate& today) {
  QSqlQuery query = Read(db,
                         QStringLiteral("SELECT question, stability, difficulty, last_day"
                                        " FROM question_memory WHERE learner = ? AND due_day <= ?"),
                         {learner, today.toJulianDay()});
  std::vector<QuestionMemory> due;
  while (query.next()) due.push_back(MemoryFrom(query, 0));
  // Due by the day stored, which knows whether a question is relearnt.
  return LeastRememberedFirst(due, today);
}

QStringList StarredOf(const QSqlDatabase& db, int learner) {
  return Column(Read(db,
                     QStringLiteral("SELECT question FROM starred_questions WHERE learner = ?"
                                    " ORDER BY starred_at, question"),
                     {learner}));
}

std::optional<MarathonState> MarathonOf(const QSqlDatabase& db, int learner) {
  QSqlQuery query =
      Read(db,
           QStringLiteral(
               "SELECT question_order, position, mistakes FROM marathon_runs WHERE learner = ?"),
           {learner});
  if (!query.next()) return std::nullopt;
  return MarathonState{query.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                       query.value(1).toInt(), query.value(2).toInt()};
}

std::vector<LatestAnswer> LatestAnswers(const QSqlDatabase& db, int learner) {
  QSqlQuery query = Read(
      db, QStringLiteral("SELECT question, last_right FROM question_progress WHERE learner = ?"),
      {learner});
  std::vector<LatestAnswer> latest;
  while (query.next()) latest.push_back({query.value(0).toString(), query.value(1).toInt() == 1});
  return latest;
}

}  // namespace learning
