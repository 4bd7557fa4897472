/*
 * Turns a queued write into table rows through insert(), which sends answers, a finished set and a
 * learning aid's change to their own methods. The caller holds the transaction and has to roll it
 * back on failure, because rows written before the failing step are left in place. prepare() must
 * succeed before that, since the three kept queries are bound and run as they are. Their errors
 * stay in the queries themselves, while statements built on the spot report through tablesError.
 * Memory rows come from the model either one answer at a time or by replaying the stored answers.
 */
#include "progress/storestatements.h"

#include "classroom/storewrites.h"
#include "learning/learningstore.h"
#include "learning/memoryplan.h"
#include "progress/storevalues.h"
#include "tickets/studycodes.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>

#include <vector>

namespace progress {

namespace {

// Values are bound by position, so the list must follow the placeholders of that statement:
// MarathonPlace takes the registration last, where the others that bind it take it first.
QSqlQuery Prepared(const QSqlDatabase& db, classroom::StoreWrite write,
                   const QVariantList& values) {
  QSqlQuery query(db);
  query.prepare(classroom::StoreWriteSql(write, db));
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values.at(i));
  return query;
}

bool Exec(QSqlQuery& query, QSqlError* error) {
  if (query.exec()) return true;
  *error = query.lastError();
  return false;
}

// The answers are all read before the first row is written. A failed row ends the loop with the
// earlier ones already written, so this too relies on the caller's rollback.
bool ReplayMemories(const QSqlDatabase& db, int learner, QSqlError* error) {
  const std::optional<std::vector<ReplayedMemory>> rows = ReplayedMemories(db, learner, error);
  if (!rows) return false;
  for (const ReplayedMemory& m : *rows) {
    QSqlQuery write =
        Prepared(db, classroom::StoreWrite::Memory,
                 {m.learner, Text(m.question), m.stability, m.difficulty, m.lastDay, m.dueDay});
    if (!Exec(write, error)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<ReplayedMemory>> ReplayedMemories(const QSqlDatabase& db, int learner,
                                                            QSqlError* error) {
  QSqlQuery answers(db);
  answers.setForwardOnly(true);
  const QString all = QStringLiteral("SELECT learner, question, correct, answered_at FROM answers");
  // The loop below tells questions apart only by comparing neighbouring rows, so a question's
  // answers must stand together, oldest first; id settles the order of answers with the same time.
  const QString order = QStringLiteral(" ORDER BY learner, question, answered_at, id");
  answers.prepare(learner == 0 ? all + order : all + QStringLiteral(" WHERE learner = ?") + order);
  if (learner != 0) answers.addBindValue(learner);
  if (!Exec(answers, error)) return std::nullopt;
  struct Row {
    int learner;
    QString question;
    bool right;
    QDate day;
  };
  std::vector<Row> rows;
  // Rows are copied out first because the loop looks one row ahead and WeightsFor then uses the
  // same connection. The stored milliseconds become a calendar day in local time, as the model
  // counts in days.
  while (answers.next())
    rows.push_back({answers.value(0).toInt(), answers.value(1).toString(),
                    answers.value(2).toInt() == 1,
                    QDateTime::fromMSecsSinceEpoch(answers.value(3).toLongLong()).date()});
  answers.finish();
  QHash<int, learning::fsrs::Weights> weightsOf;
  std::optional<learning::QuestionMemory> memory;
  std::vector<ReplayedMemory> replayed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // Weights are looked up once per learner, with the defaults standing in where none are found.
    if (!weightsOf.contains(r.learner))
      weightsOf.insert(
          r.learner, learning::WeightsFor(db, r.learner).value_or(learning::fsrs::kDefaultWeights));
    const auto sameAs = [&](std::size_t j) {
      return rows[j].learner == r.learner && rows[j].question == r.question;
    };
    // Memory starts empty at a new question and is emitted only at its last answer. For rows A, A,
    // B the first A is skipped by the look ahead, the second gives A's row from both answers, and
    // B resets and gives its own: two rows from three answers.
    if (i == 0 || !sameAs(i - 1)) memory.reset();
    memory = learning::Remember(memory, r.question, r.right, r.day, weightsOf.value(r.learner));
    if (i + 1 < rows.size() && sameAs(i + 1)) continue;
    const learning::QuestionMemory& m = *memory;
    replayed.push_back({r.learner, m.question, m.state.stability, m.state.difficulty,
                        m.lastReview.toJulianDay(), learning::DueDay(m).toJulianDay()});
  }
  return replayed;
}

StoreStatements::StoreStatements(const QSqlDatabase& database)
    : db(database), answer(db), summary(db), set(db) {}

QSqlError StoreStatements::prepare() {
  QSqlQuery pragmas(db);
  // SQLite keeps these settings per connection and does not switch foreign_keys inside an open
  // transaction, so prepare() has to run before one begins.
  if (db.driverName() == QLatin1String("QSQLITE"))
    for (const char* pragma : {"PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
      if (!pragmas.exec(QString::fromLatin1(pragma))) return pragmas.lastError();
  using classroom::StoreWrite;
  const bool prepared = answer.prepare(classroom::StoreWriteSql(StoreWrite::Answer, db)) &&
                        summary.prepare(classroom::StoreWriteSql(StoreWrite::Progress, db)) &&
                        set.prepare(classroom::StoreWriteSql(StoreWrite::FinishedSet, db));
  // An empty QSqlError is not valid, which is how callers recognise success.
  if (prepared) return {};
  for (const QSqlQuery* query : {&answer, &summary, &set})
    if (query->lastError().isValid()) return query->lastError();
  return db.lastError();
}

bool StoreStatements::insertAnswer(int registration, const TicketAnswerEvent& event) {
  const int right = event.right ? 1 : 0;
  const QVariantList answerValues{registration, Text(event.questionId),    event.answer,
                                  right,        tickets::Code(event.mode), Millis(event.time)};
  for (int i = 0; i < answerValues.size(); ++i) answer.bindValue(i, answerValues.at(i));
  if (!answer.exec()) return false;
  // The same 1 or 0 is bound three times because positional placeholders cannot share a value.
  const QVariantList summaryValues{registration, Text(event.questionId), right, right,
                                   right,        Millis(event.time)};
  for (int i = 0; i < summaryValues.size(); ++i) summary.bindValue(i, summaryValues.at(i));
  if (!summary.exec()) return false;
  // The question's memory for the review plan moves on with it: the model
  // (learning/memoryplan.h) gives the row from the one before.
  std::optional<learning::QuestionMemory> before;
  {
    // The enclosing block destroys this query, and so ends its read, before the connection is used
    // for the weights and the write.
    QSqlQuery stored(db);
    stored.setForwardOnly(true);
    stored.prepare(
        QStringLiteral("SELECT stability, difficulty, last_day FROM question_memory"
                       " WHERE learner = ? AND question = ?"));
    stored.addBindValue(registration);
    stored.addBindValue(Text(event.questionId));
    if (!Exec(stored, &tablesError)) return false;
    // No row is not an error: before stays empty and Remember starts the question's memory from
    // this answer.
    if (stored.next())
      before = learning::QuestionMemory{event.questionId,
                                        {stored.value(0).toDouble(), stored.value(1).toDouble()},
                                        QDate::fromJulianDay(stored.value(2).toLongLong())};
  }
  // With the weights fitted to this learner's answers or the class's, where
  // there are any.
  const learning::QuestionMemory m = learning::Remember(
      before, event.questionId, event.right, event.time.date(),
      learning::WeightsFor(db, registration).value_or(learning::fsrs::kDefaultWeights));
  // Days are stored as Julian day numbers, which the SELECT above turns back into the same date on
  // the next answer.
  QSqlQuery write = Prepared(db, classroom::StoreWrite::Memory,
                             {registration, Text(m.question), m.state.stability, m.state.difficulty,
                              m.lastReview.toJulianDay(), learning::DueDay(m).toJulianDay()});
  return Exec(write, &tablesError);
}

bool StoreStatements::insertSet(int registration, const TicketSetEvent& event) {
  const QVariantList values{registration,
                            tickets::Code(event.mode),
                            event.ticket,
                            Millis(event.start),
                            Millis(event.end),
                            event.passed ? 1 : 0,
                            tickets::Code(event.reason),
                            event.mistakes,
                            event.added};
  for (int i = 0; i < values.size(); ++i) set.bindValue(i, values.at(i));
  return set.exec();
}

bool StoreStatements::insertAid(int registration, const AidWrite& aid) {
  using classroom::StoreWrite;
  QSqlQuery write(db);
  switch (aid.kind) {
    case AidWrite::Kind::Star:
      write = aid.starred
                  ? Prepared(db, StoreWrite::Star, {registration, Text(aid.question), aid.atMillis})
                  : Prepared(db, StoreWrite::Unstar, {registration, Text(aid.question)});
      break;
    case AidWrite::Kind::Marathon:
      write =
          Prepared(db, StoreWrite::Marathon,
                   {registration, aid.order.join(QLatin1Char('\n')), aid.position, aid.mistakes});
      break;
    case AidWrite::Kind::MarathonPlace:
      write = Prepared(db, StoreWrite::MarathonPlace, {aid.position, aid.mistakes, registration});
      break;
    case AidWrite::Kind::MemoryWeights:
      // weightsOf names whose weights these are, and may differ from the registration that queued
      // the write. They must be stored before the replay, which looks them up again on this
      // connection; a weightsOf of 0 replays every learner's answers.
      write = Prepared(db, StoreWrite::MemoryWeights,
                       {aid.weightsOf, Text(aid.weights), aid.reviews, aid.logLoss, aid.atMillis});
      // The memory so far follows the weights at once.
      return Exec(write, &tablesError) && ReplayMemories(db, aid.weightsOf, &tablesError);
  }
  return Exec(write, &tablesError);
}

std::optional<qint64> StoreStatements::insert(const QueuedWrite& write, QSqlError* error) {
  // Cleared for each write, so that a valid tablesError below belongs to this one.
  tablesError = QSqlError();
  // Tracks the query asked for the row id at the end: answer for a write of answers alone, set
  // once a finished set follows them. An aid never moves it.
  QSqlQuery* last = &set;
  bool ok = true;
  for (const TicketAnswerEvent& event : write.answers) {
    ok = insertAnswer(write.registration, event);
    last = &answer;
    if (!ok) break;
  }
  if (ok && write.set) ok = insertSet(write.registration, *write.set), last = &set;
  if (ok && write.aid && !insertAid(write.registration, *write.aid)) ok = false;
  if (!ok) {
    for (const QSqlQuery* query : {&answer, &summary, &set})
      if (query->lastError().isValid()) *error = query->lastError();
    if (tablesError.isValid()) *error = tablesError;
    return std::nullopt;
  }
  // A write of the learning aids' tables alone adds no row a reader looks for.
  if (write.answers.empty() && !write.set) return 0;
  return last->lastInsertId().toLongLong();
}

}  // namespace progress
