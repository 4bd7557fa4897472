#include "learning/learningstore.h"

#include "platform/contenterror.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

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

QString WeightsText(const fsrs::Weights& weights) {
  QStringList numbers;
  for (const double w : weights) numbers << QString::number(w, 'g', 17);
  return numbers.join(QLatin1Char(' '));
}

std::optional<fsrs::Weights> WeightsFromText(const QString& text) {
  const QStringList numbers = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (numbers.size() != static_cast<qsizetype>(fsrs::kWeightCount)) return std::nullopt;
  fsrs::Weights weights{};
  for (std::size_t i = 0; i < fsrs::kWeightCount; ++i) {
    bool ok = false;
    weights[i] = numbers.at(static_cast<qsizetype>(i)).toDouble(&ok);
    if (!ok) return std::nullopt;
  }
  return fsrs::Clamped(weights);
}

std::optional<fsrs::Weights> WeightsFor(const QSqlDatabase& db, int learner) {
  // A table this PC may not read (a server prepared before it) leaves the
  // defaults: the answer is kept all the same.
  QSqlQuery query = Prepared(db,
                             QStringLiteral("SELECT learner, weights FROM memory_weights"
                                            " WHERE learner = ? OR learner = 0"
                                            " ORDER BY learner DESC"),
                             {learner});
  if (!query.exec()) return std::nullopt;
  while (query.next())
    if (auto weights = WeightsFromText(query.value(1).toString())) return weights;
  return std::nullopt;
}

std::optional<qint64> InstallationFittedAt(const QSqlDatabase& db) {
  QSqlQuery query =
      Read(db, QStringLiteral("SELECT fitted_at FROM memory_weights WHERE learner = 0"));
  if (!query.next()) return std::nullopt;
  return query.value(0).toLongLong();
}

std::vector<fsrs::AnswerHistory> ReviewLog(const QSqlDatabase& db, int learner) {
  QSqlQuery query =
      learner == 0
          ? Read(db, QStringLiteral("SELECT learner, question, correct, answered_at FROM answers"
                                    " ORDER BY learner, question, answered_at, id"))
          : Read(db,
                 QStringLiteral("SELECT learner, question, correct, answered_at FROM answers"
                                " WHERE learner = ? ORDER BY learner, question, answered_at, id"),
                 {learner});
  std::vector<fsrs::AnswerHistory> log;
  int lastLearner = -1;
  QString lastQuestion;
  QDate lastDay;
  while (query.next()) {
    const int who = query.value(0).toInt();
    const QString question = query.value(1).toString();
    const QDate day = QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong()).date();
    const bool right = query.value(2).toInt() == 1;
    if (log.empty() || who != lastLearner || question != lastQuestion) {
      log.push_back({{0, right}});
    } else {
      // A clock set back counts as the same day, as the memory does.
      log.back().push_back({static_cast<int>(std::max<qint64>(0, lastDay.daysTo(day))), right});
    }
    lastLearner = who;
    lastQuestion = question;
    if (!lastDay.isValid() || log.back().size() == 1 || day > lastDay) lastDay = day;
  }
  return log;
}

qint64 AnswerCount(const QSqlDatabase& db) {
  QSqlQuery query = Read(db, QStringLiteral("SELECT COUNT(*) FROM answers"));
  return query.next() ? query.value(0).toLongLong() : 0;
}

std::vector<int> LearnersWithAnswers(const QSqlDatabase& db, qint64 answers) {
  QSqlQuery query = Read(db,
                         QStringLiteral("SELECT learner FROM answers GROUP BY learner"
                                        " HAVING COUNT(*) >= ? ORDER BY learner"),
                         {answers});
  std::vector<int> learners;
  while (query.next()) learners.push_back(query.value(0).toInt());
  return learners;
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
