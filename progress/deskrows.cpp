#include "progress/deskrows.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentpaths.h"
#include "progress/progressstore.h"

#include <QImage>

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

namespace {

// The question's picture, if the tree holds one that can be read.
QImage PictureOf(const tickets::TicketQuestion& question) {
  if (question.picture.isEmpty()) return {};
  try {
    const platform::ContentFile file =
        platform::ReadContentFile(platform::ResolveContentPath(ProgramDir(), question.picture));
    return file.read() ? QImage::fromData(file.bytes) : QImage();
  } catch (const platform::ContentError&) {
    return {};
  }
}

QString AnswerText(const tickets::TicketQuestion& question, int answer) {
  if (answer < 1 || answer > question.answers.size()) return {};
  return QStringLiteral("%1. %2").arg(answer).arg(question.answers.at(answer - 1));
}

}  // namespace

desk::Sheet SheetOf(ProgressStore& store, const ReportRow& row, const desk::Period& period,
                    const QuestionCatalog& catalog, const tickets::TicketBank& bank,
                    const QDateTime& made) {
  desk::Sheet sheet;
  sheet.name = row.name;
  sheet.number = row.number;
  sheet.group = row.desk.group;
  sheet.period = period;
  sheet.made = made;
  sheet.questionsSeen = row.questionsSeen;
  sheet.answered = row.answered;
  sheet.right = row.answeredRight;
  sheet.examsTaken = row.examsTaken;
  sheet.examsPassed = row.examsPassed;
  sheet.passChance = row.desk.passChance;
  sheet.reviewsDue = row.desk.reviewsDue;
  sheet.tasks = row.desk.tasks;
  sheet.attempts = row.desk.attempts;
  const QStringList wrong = MistakeQuestions(store, row.learner, catalog);
  std::map<QString, int> last;
  store.readTables([&](const QSqlDatabase& db) { last = desk::LastAnswers(db, row.learner); });
  for (const QString& id : wrong) {
    const int i = bank.indexOf(id);
    if (i < 0) continue;
    const tickets::TicketQuestion& q = bank.questions[static_cast<size_t>(i)];
    const auto chosen = last.find(id);
    sheet.wrong.push_back({q.ticket, q.number, q.text, PictureOf(q),
                           chosen != last.end() ? AnswerText(q, chosen->second) : QString(),
                           AnswerText(q, q.right), q.explanation});
  }
  return sheet;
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
