/*
 * Turns rows of the progress store into the desk's structures and writes groups and homework back.
 * Reads and writes fail differently: a read goes through Run, which throws, while a write goes
 * through Write, which returns false and hands over the SQL error. Times are kept as milliseconds
 * since the epoch and days as Julian day numbers, so the SQL compares plain integers. Writes
 * choose their statement by the connection's driver; reads use the same text on both databases.
 */
#include "desk/deskstore.h"

#include "platform/contenterror.h"

#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <limits>
#include <utility>

namespace desk {

namespace {

// Values are bound by position, so their order must follow the question marks in `sql`. The query
// is forward-only: the callers walk its rows once with next() and cannot go back. A failed prepare
// skips both the binding and the execution and throws just as a failed execution does.
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  bool ok = query.prepare(sql);
  for (int i = 0; ok && i < values.size(); ++i) query.bindValue(i, values.at(i));
  if (!ok || !query.exec())
    throw platform::ContentError(QStringLiteral("Не удается прочитать файл %1: %2")
                                     .arg(db.databaseName(), query.lastError().text()));
  return query;
}

// Never throws on an SQL error: the caller sees false and, if it passed `error`, the reason. A
// statement that returns rows needs `done`, which takes over the executed query so that its rows
// can still be fetched.
bool Write(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QSqlError* error,
           QSqlQuery* done = nullptr) {
  QSqlQuery query(db);
  bool ok = query.prepare(sql);
  for (int i = 0; ok && i < values.size(); ++i) query.bindValue(i, values.at(i));
  if (!ok || !query.exec()) {
    if (error) *error = query.lastError();
    return false;
  }
  if (done) *done = std::move(query);
  return true;
}

// On the classroom server the desk's tables are written by the owner's
// functions, which the instructor's role alone may call.
bool OnServer(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QPSQL"); }

const int kTicketMode = tickets::Code(tickets::StudyMode::Ticket);
const int kExamMode = tickets::Code(tickets::StudyMode::Exam);
// A ticket finished with at most this many mistakes counts as solved.
constexpr int kGoodTicketMistakes = 2;

}  // namespace

// Midnight in local time, as the period is made of the instructor's calendar days. An open side
// becomes the lowest qint64, so the queries need no separate form without a bound.
qint64 Period::startMs() const {
  return from.isValid() ? QDateTime(from, QTime(0, 0)).toMSecsSinceEpoch()
                        : std::numeric_limits<qint64>::min();
}

// `to` belongs to the period, so the end is the midnight after it and is itself excluded: to = 5
// January gives 6 January 00:00. Adding a day to the date, not 24 hours to the time, stays right
// on days when the clocks change.
qint64 Period::endMs() const {
  return to.isValid() ? QDateTime(to.addDays(1), QTime(0, 0)).toMSecsSinceEpoch()
                      : std::numeric_limits<qint64>::max();
}

// A learner without a row is absent from the map, not present with an empty name.
std::map<int, QString> ReadGroups(const QSqlDatabase& db) {
  std::map<int, QString> groups;
  QSqlQuery query = Run(db, QStringLiteral("SELECT learner, group_name FROM learner_groups"));
  while (query.next()) groups[query.value(0).toInt()] = query.value(1).toString();
  return groups;
}

bool WriteGroup(const QSqlDatabase& db, int learner, const QString& group, QSqlError* error) {
  if (OnServer(db))
    return Write(db, QStringLiteral("SELECT zorban_set_learner_group(?, ?)"),
                 {learner, group.trimmed()}, error);
  // The old row goes first, so that a change of group does not leave two rows for the learner. For
  // a blank group the deletion is the whole job.
  if (!Write(db, QStringLiteral("DELETE FROM learner_groups WHERE learner = ?"), {learner}, error))
    return false;
  if (group.trimmed().isEmpty()) return true;
  return Write(db, QStringLiteral("INSERT INTO learner_groups (learner, group_name) VALUES (?, ?)"),
               {learner, group.trimmed()}, error);
}

std::vector<Homework> ReadHomework(const QSqlDatabase& db) {
  std::vector<Homework> tasks;
  QSqlQuery query =
      Run(db, QStringLiteral("SELECT id, learner, kind, items, amount, set_at, due_day"
                             " FROM homework ORDER BY set_at, id"));
  while (query.next()) {
    Homework task;
    task.id = query.value(0).toInt();
    // NULL means the task is for every learner, so it must not be read as learner 0.
    if (!query.value(1).isNull()) task.learner = query.value(1).toInt();
    // The cast can give a value outside the enum; the range check below keeps such a task out of
    // the result. A new TaskKind needs that upper bound raised, or its tasks will not be read.
    task.kind = static_cast<TaskKind>(query.value(2).toInt());
    // The counterpart of the join in AddHomework: one item a line, so an item must not contain a
    // line break. An empty text gives an empty list.
    task.items = query.value(3).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    task.amount = query.value(4).toInt();
    task.setAt = QDateTime::fromMSecsSinceEpoch(query.value(5).toLongLong(), Qt::UTC);
    task.due = QDate::fromJulianDay(query.value(6).toLongLong());
    // A kind of a newer program is left out rather than misread.
    if (query.value(2).toInt() >= 1 && query.value(2).toInt() <= 5) tasks.push_back(task);
  }
  return tasks;
}

std::optional<int> AddHomework(const QSqlDatabase& db, const Homework& task, QSqlError* error) {
  QSqlQuery query(db);
  // An empty list joins to a null text, which the column refuses.
  QString items = task.items.join(QLatin1Char('\n'));
  if (items.isNull()) items = QStringLiteral("");
  // A null QVariant of type int is stored as NULL, which ReadHomework turns back into a task for
  // every learner.
  const QVariant learner =
      task.learner ? QVariant(*task.learner) : QVariant(QMetaType(QMetaType::Int));
  // Both statements take the same six values in the same order and give the new id as the first
  // column of a row, so the code after them is shared.
  if (!Write(db,
             OnServer(db)
                 ? QStringLiteral("SELECT zorban_add_homework(?, ?, ?, ?, ?, ?)")
                 : QStringLiteral("INSERT INTO homework (learner, kind, items, amount, set_at,"
                                  " due_day) VALUES (?, ?, ?, ?, ?, ?) RETURNING id"),
             {learner, static_cast<int>(task.kind), items, task.amount,
              task.setAt.toMSecsSinceEpoch(), task.due.toJulianDay()},
             error, &query))
    return std::nullopt;
  if (!query.next()) return std::nullopt;
  return query.value(0).toInt();
}

// In the file store, an id that no longer exists is no error: the DELETE matches nothing and the
// result is true.
bool RemoveHomework(const QSqlDatabase& db, int id, QSqlError* error) {
  return Write(db,
               OnServer(db) ? QStringLiteral("SELECT zorban_remove_homework(?)")
                            : QStringLiteral("DELETE FROM homework WHERE id = ?"),
               {id}, error);
}

std::vector<ExamAttempt> ReadExamAttempts(const QSqlDatabase& db, std::optional<int> learner,
                                          const Period& period) {
  QString sql = QStringLiteral(
      "SELECT learner, started_at, ended_at, passed, reason, mistakes, added FROM finished_sets"
      " WHERE mode = ? AND ended_at >= ? AND ended_at < ?");
  QVariantList values{kExamMode, period.startMs(), period.endMs()};
  // The learner's condition goes after the other three and its value is appended last, which keeps
  // values and question marks in step. ORDER BY has to follow it, so it is added only when the
  // query is run.
  if (learner) {
    sql += QStringLiteral(" AND learner = ?");
    values << *learner;
  }
  QSqlQuery query = Run(db, sql + QStringLiteral(" ORDER BY ended_at, id"), values);
  std::vector<ExamAttempt> attempts;
  while (query.next()) {
    ExamAttempt a;
    a.learner = query.value(0).toInt();
    a.start = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
    a.end = QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong(), Qt::UTC);
    a.passed = query.value(3).toInt() != 0;
    a.reason = tickets::ExamReasonFromCode(query.value(4).toInt());
    a.mistakes = query.value(5).toInt();
    a.added = query.value(6).toInt();
    attempts.push_back(a);
  }
  return attempts;
}

// Counts overdue questions as well as today's. A learner with nothing due has no entry, which
// callers must take as 0.
std::map<int, int> ReviewsDue(const QSqlDatabase& db, const QDate& today) {
  std::map<int, int> due;
  QSqlQuery query = Run(db,
                        QStringLiteral("SELECT learner, COUNT(*) FROM question_memory"
                                       " WHERE due_day <= ? GROUP BY learner"),
                        {today.toJulianDay()});
  while (query.next()) due[query.value(0).toInt()] = query.value(1).toInt();
  return due;
}

LearnerWork WorkSince(const QSqlDatabase& db, int learner, qint64 sinceMs) {
  LearnerWork work;
  QSqlQuery sets = Run(db,
                       QStringLiteral("SELECT mode, ticket, passed, mistakes, ended_at FROM"
                                      " finished_sets WHERE learner = ? AND ended_at >= ?"),
                       {learner, sinceMs});
  while (sets.next()) {
    const int mode = sets.value(0).toInt();
    const qint64 at = sets.value(4).toLongLong();
    // Only the number of mistakes decides here; the `passed` column is read for exams alone.
    if (mode == kTicketMode && sets.value(3).toInt() <= kGoodTicketMistakes)
      work.goodTickets.push_back({sets.value(1).toInt(), at});
    if (mode == kExamMode && sets.value(2).toInt() != 0) work.passedExams.push_back(at);
  }
  // The latest right answer is enough for tasks set at different times: if it is not after a
  // task's start, no earlier one is. A later wrong answer does not cancel it.
  QSqlQuery right = Run(db,
                        QStringLiteral("SELECT question, MAX(answered_at) FROM answers"
                                       " WHERE learner = ? AND answered_at >= ? AND correct = 1"
                                       " GROUP BY question"),
                        {learner, sinceMs});
  while (right.next()) work.rightAnswers[right.value(0).toString()] = right.value(1).toLongLong();
  return work;
}

// Rows come oldest first and each overwrites the one before: answers 2 and then 4 to a question
// leave 4. The id settles answers given in the same millisecond.
std::map<QString, int> LastAnswers(const QSqlDatabase& db, int learner) {
  std::map<QString, int> last;
  QSqlQuery query = Run(db,
                        QStringLiteral("SELECT question, answer FROM answers WHERE learner = ?"
                                       " ORDER BY answered_at, id"),
                        {learner});
  while (query.next()) last[query.value(0).toString()] = query.value(1).toInt();
  return last;
}

// A question answered three times adds 1 to questionsSeen and 3 to answered. Learners without
// answers in the period have no entry.
std::map<int, PeriodAnswers> AnswersIn(const QSqlDatabase& db, const Period& period) {
  std::map<int, PeriodAnswers> figures;
  QSqlQuery query = Run(db,
                        QStringLiteral("SELECT learner, COUNT(DISTINCT question), COUNT(*),"
                                       " SUM(correct), MAX(answered_at) FROM answers"
                                       " WHERE answered_at >= ? AND answered_at < ?"
                                       " GROUP BY learner"),
                        {period.startMs(), period.endMs()});
  while (query.next()) {
    PeriodAnswers& f = figures[query.value(0).toInt()];
    f.questionsSeen = query.value(1).toInt();
    f.answered = query.value(2).toInt();
    f.right = query.value(3).toInt();
    f.lastAt = query.value(4).toLongLong();
  }
  return figures;
}

}  // namespace desk
