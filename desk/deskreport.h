#pragma once
// What the instructor's desk adds to each row of the report: the learner's
// group, the chance of passing, the reviews due, the homework as done /
// late / open, and every exam attempt of the period with the last one.
// The period and the group filter the report: a period narrows the
// answers and exams counted, a group the learners shown. Read over a
// connection of the store once what is queued is written. No widgets.

#include "desk/deskstore.h"
#include "desk/homework.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace desk {

struct DeskFilter {
  Period period;
  QString group;  // empty: every learner
  bool holds(const QString& learnerGroup) const;
};

struct DeskFigures {
  QString group;
  std::optional<double> passChance;
  int reviewsDue = 0;
  std::vector<TaskProgress> tasks;  // in the order they were set
  TaskTally tally;
  std::vector<ExamAttempt> attempts;  // of the period, oldest first
  // The answers of the period; none when the period is open.
  std::optional<PeriodAnswers> inPeriod;
  const ExamAttempt* lastExam() const { return attempts.empty() ? nullptr : &attempts.back(); }
};

// The tasks that apply to `learner`, with their progress.
std::vector<TaskProgress> TasksOf(const QSqlDatabase& db, int learner,
                                  const std::vector<Homework>& homework, int reviewsDue,
                                  const TopicQuestions& topics, const QDate& today);

// The figures of each of `learners`; the pass chance is left for the
// caller, which knows the memory model.
std::map<int, DeskFigures> DeskReport(const QSqlDatabase& db, const std::vector<int>& learners,
                                      const DeskFilter& filter, const TopicQuestions& topics,
                                      const QDate& today);

// The open and late tasks of one learner, for the learner's own windows.
std::vector<TaskProgress> OpenTasksOf(const QSqlDatabase& db, int learner,
                                      const TopicQuestions& topics, const QDate& today);

// "сдан", "не сдан: три ошибки", "не сдан: экзамен прерван".
QString AttemptVerdict(const ExamAttempt& attempt);
// "05.01.2027 10:00, 12:30, ошибок 1: не сдан: …" in local time.
QString AttemptLine(const ExamAttempt& attempt);

}  // namespace desk
