#include "progress/deskrows.h"

#include "platform/contenterror.h"
#include "progress/progressstore.h"

#include <algorithm>
#include <map>

namespace progress {

desk::TopicQuestions TopicQuestionsOf(const QuestionCatalog& catalog) {
  desk::TopicQuestions topics;
  for (const QuestionInfo& q : catalog)
    for (const QString& topic : q.topics) topics[topic] << q.id;
  return topics;
}

std::vector<ReportRow> DeskReportRows(ProgressStore& store, const QuestionCatalog& catalog,
                                      const desk::DeskFilter& filter, const QDate& today,
                                      QString* deskFault) {
  std::vector<ReportRow> rows = LearnersReport(store, catalog);
  std::vector<int> learners;
  for (const ReportRow& row : rows) learners.push_back(row.learner);
  const desk::TopicQuestions topics = TopicQuestionsOf(catalog);
  std::map<int, desk::DeskFigures> figures;
  // What is queued is written first: the desk reads the tables alone.
  try {
    store.readTables([&](const QSqlDatabase& db) {
      figures = desk::DeskReport(db, learners, filter, topics, today);
    });
  } catch (const platform::ContentError& error) {
    if (deskFault) *deskFault = error.message();
    return rows;
  }
  std::vector<ReportRow> shown;
  for (ReportRow& row : rows) {
    row.desk = std::move(figures[row.learner]);
    if (!filter.holds(row.desk.group)) continue;
    if (const auto& p = row.desk.inPeriod) {
      row.questionsSeen = p->questionsSeen;
      row.answered = p->answered;
      row.answeredRight = p->right;
      row.lastActivity = p->lastAt ? QDateTime::fromMSecsSinceEpoch(p->lastAt) : QDateTime();
      row.examsTaken = static_cast<int>(row.desk.attempts.size());
      row.examsPassed =
          static_cast<int>(std::count_if(row.desk.attempts.begin(), row.desk.attempts.end(),
                                         [](const desk::ExamAttempt& a) { return a.passed; }));
    }
    shown.push_back(std::move(row));
  }
  return shown;
}

std::vector<desk::TaskProgress> OpenTasks(ProgressStore& store, int learner,
                                          const QuestionCatalog& catalog, const QDate& today) {
  std::vector<desk::TaskProgress> tasks;
  const desk::TopicQuestions topics = TopicQuestionsOf(catalog);
  try {
    store.readTables(
        [&](const QSqlDatabase& db) { tasks = desk::OpenTasksOf(db, learner, topics, today); });
  } catch (const platform::ContentError&) {
    tasks.clear();
  }
  return tasks;
}

}  // namespace progress
