/*
 * Builds the instructor's figures by reading groups, due reviews, homework, exams and period
 * answers once for all learners and joining them in memory by learner id. Only the work behind the
 * homework is queried learner by learner. The order matters: group and due reviews are filled in
 * first, because the group filter and the review tasks use them, and the tally is counted from the
 * finished tasks. The remaining functions give one learner's unfinished tasks and put an exam
 * attempt into words.
 */
#include "desk/deskreport.h"

#include <algorithm>
#include <limits>

namespace desk {

bool DeskFilter::holds(const QString& learnerGroup) const {
  // A learner without a group has an empty name here, so he passes a blank filter and no other.
  return group.trimmed().isEmpty() ||
         learnerGroup.trimmed().compare(group.trimmed(), Qt::CaseInsensitive) == 0;
}

std::vector<TaskProgress> TasksOf(const QSqlDatabase& db, int learner,
                                  const std::vector<Homework>& homework, int reviewsDue,
                                  const TopicQuestions& topics, const QDate& today) {
  std::vector<const Homework*> mine;
  // The earliest set time of the learner's tasks, so one read of his work serves them all;
  // HomeworkProgress then leaves out what came before each task's own time.
  qint64 since = std::numeric_limits<qint64>::max();
  for (const Homework& task : homework)
    if (!task.learner || *task.learner == learner) {
      mine.push_back(&task);
      since = std::min(since, task.setAt.toMSecsSinceEpoch());
    }
  std::vector<TaskProgress> tasks;
  if (mine.empty()) return tasks;
  LearnerWork work = WorkSince(db, learner, since);
  work.reviewsDue = reviewsDue;
  for (const Homework* task : mine) tasks.push_back(HomeworkProgress(*task, work, topics, today));
  return tasks;
}

std::map<int, DeskFigures> DeskReport(const QSqlDatabase& db, const std::vector<int>& learners,
                                      const DeskFilter& filter, const TopicQuestions& topics,
                                      const QDate& today) {
  std::map<int, DeskFigures> report;
  const std::map<int, QString> groups = ReadGroups(db);
  const std::map<int, int> due = ReviewsDue(db, today);
  const std::vector<Homework> homework = ReadHomework(db);
  std::map<int, PeriodAnswers> inPeriod;
  if (filter.period.bounded()) inPeriod = AnswersIn(db, filter.period);
  for (int learner : learners) {
    DeskFigures& f = report[learner];
    if (const auto g = groups.find(learner); g != groups.end()) f.group = g->second;
    if (const auto d = due.find(learner); d != due.end()) f.reviewsDue = d->second;
    // A learner without answers gets zeros here rather than none, since none stands for an open
    // period.
    if (filter.period.bounded()) {
      const auto p = inPeriod.find(learner);
      f.inPeriod = p != inPeriod.end() ? p->second : PeriodAnswers{};
    }
  }
  // Looked up with find, as operator[] would add learners who were not asked for. The rows come
  // oldest first, which lastExam() relies on.
  for (const ExamAttempt& attempt : ReadExamAttempts(db, std::nullopt, filter.period))
    if (const auto found = report.find(attempt.learner); found != report.end())
      found->second.attempts.push_back(attempt);
  for (auto& [learner, f] : report) {
    if (!filter.holds(f.group)) continue;  // not shown: no need to read its work
    f.tasks = TasksOf(db, learner, homework, f.reviewsDue, topics, today);
    f.tally = Tally(f.tasks);
  }
  return report;
}

std::vector<TaskProgress> OpenTasksOf(const QSqlDatabase& db, int learner,
                                      const TopicQuestions& topics, const QDate& today) {
  const auto due = ReviewsDue(db, today);
  const auto d = due.find(learner);
  std::vector<TaskProgress> tasks =
      TasksOf(db, learner, ReadHomework(db), d != due.end() ? d->second : 0, topics, today);
  std::erase_if(tasks, [](const TaskProgress& t) { return t.state == TaskState::Done; });
  return tasks;
}

QString AttemptVerdict(const ExamAttempt& attempt) {
  if (attempt.passed) return QStringLiteral("сдан");
  const QString reason = tickets::ExamReasonText(attempt.reason);
  return reason.isEmpty() ? QStringLiteral("не сдан") : QStringLiteral("не сдан: ") + reason;
}

QString AttemptLine(const ExamAttempt& attempt) {
  // An end before the start shows as 0:00. Otherwise 750 seconds give 12:30 and 3700 give 61:40,
  // as minutes are not carried into hours.
  const qint64 used = std::max<qint64>(0, attempt.secondsUsed());
  return QStringLiteral("%1, %2:%3, ошибок %4: %5")
      .arg(attempt.end.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")))
      .arg(used / 60)
      .arg(used % 60, 2, 10, QLatin1Char('0'))
      .arg(attempt.mistakes)
      .arg(AttemptVerdict(attempt));
}

}  // namespace desk
