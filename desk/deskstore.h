#pragma once
// The desk's rows in the progress store (its tables: learner_groups and
// homework) and what it reads of the learners' own rows: each exam attempt,
// the work done since a task was set, the reviews due and the answers of a
// period. Over a connection of the store, the same SQL on the file and on
// the classroom server; the reads throw platform::ContentError naming the
// database. On the classroom server the writes call the schema owner's
// functions (desk/serverdesk.h), which only the instructor's connection may
// call. No widgets.

#include "desk/homework.h"
#include "tickets/studycodes.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace desk {

struct ExamAttempt {
  int learner = 0;
  QDateTime start, end;  // UTC
  bool passed = false;
  tickets::ExamReason reason = tickets::ExamReason::None;
  int mistakes = 0;
  int added = 0;
  qint64 secondsUsed() const { return start.secsTo(end); }
};

// A span of days of the instructor's calendar; an invalid end leaves that
// side open.
struct Period {
  QDate from, to;
  bool bounded() const { return from.isValid() || to.isValid(); }
  // Milliseconds since the epoch: the first moment in it, and the first after it.
  qint64 startMs() const;
  qint64 endMs() const;
  bool holds(qint64 ms) const { return ms >= startMs() && ms < endMs(); }
};

// What a learner answered in a period.
struct PeriodAnswers {
  int questionsSeen = 0;
  int answered = 0;
  int right = 0;
  qint64 lastAt = 0;
};

std::map<int, QString> ReadGroups(const QSqlDatabase& db);
// An empty group takes the learner out of any.
bool WriteGroup(const QSqlDatabase& db, int learner, const QString& group, QSqlError* error);

// Every task, oldest first.
std::vector<Homework> ReadHomework(const QSqlDatabase& db);
// The new task's id, or nullopt with the error.
std::optional<int> AddHomework(const QSqlDatabase& db, const Homework& task, QSqlError* error);
bool RemoveHomework(const QSqlDatabase& db, int id, QSqlError* error);

// Every exam of the period, of one learner or of all, oldest first.
std::vector<ExamAttempt> ReadExamAttempts(const QSqlDatabase& db, std::optional<int> learner,
                                          const Period& period);
// The questions due for review on `today` or before, per learner.
std::map<int, int> ReviewsDue(const QSqlDatabase& db, const QDate& today);
// What `learner` did from `sinceMs` on (reviewsDue left at 0).
LearnerWork WorkSince(const QSqlDatabase& db, int learner, qint64 sinceMs);
// The answer the learner gave last to each question (1-based).
std::map<QString, int> LastAnswers(const QSqlDatabase& db, int learner);
// The answers of the period, per learner.
std::map<int, PeriodAnswers> AnswersIn(const QSqlDatabase& db, const Period& period);

}  // namespace desk
