#pragma once
// Homework the instructor sets: tickets by number, topics, questions, a
// number of exams to pass, or the reviews due, with a date. Whether a task
// is done is never stored: it follows from what the learner did after the
// task was set (HomeworkProgress), so a task set again later starts anew.
// A task is done once its work is done, late when its date has passed
// without that, open before. Pure: no widgets, no store.

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace desk {

// Stored as numbers (homework.kind): they never change meaning.
enum class TaskKind {
  Tickets = 1,    // items: ticket numbers; each finished with at most two mistakes
  Topics = 2,     // items: topics; each question of them answered right
  Exams = 3,      // amount: exams to pass
  Review = 4,     // no review left due
  Questions = 5,  // items: question ids; each answered right
};

struct Homework {
  int id = 0;
  // The registration it is set for; none: every learner.
  std::optional<int> learner;
  TaskKind kind = TaskKind::Tickets;
  QStringList items;
  int amount = 0;
  QDateTime setAt;  // UTC
  QDate due;
};

enum class TaskState { Open, Late, Done };

// What a learner did after a task was set, as the store tells it.
struct LearnerWork {
  // Tickets finished with at most two mistakes, each with when.
  std::vector<std::pair<int, qint64>> goodTickets;
  // Questions answered right, each with its latest right answer.
  std::map<QString, qint64> rightAnswers;
  // The end of each passed exam.
  std::vector<qint64> passedExams;
  int reviewsDue = 0;
};

struct TaskProgress {
  Homework task;
  int done = 0;   // tickets, questions or exams done so far
  int total = 0;  // of as many; for the review, what is due now
  TaskState state = TaskState::Open;
};

// The questions of each topic, as the bank has them.
using TopicQuestions = std::map<QString, QStringList>;

TaskProgress HomeworkProgress(const Homework& task, const LearnerWork& work,
                              const TopicQuestions& topics, const QDate& today);

struct TaskTally {
  int done = 0;
  int late = 0;
  int open = 0;
};
TaskTally Tally(const std::vector<TaskProgress>& tasks);

// "Билеты 3, 7", "Тема «Знаки»", "Сдать экзамен 2 раза", …: what a task
// asks, in Russian.
QString TaskText(const Homework& task);
// "1 из 2", "осталось 5", "выполнено".
QString ProgressText(const TaskProgress& progress);
QString StateText(TaskState state);
// A task's one line: "Билеты 3, 7 — до 10.01.2027: 1 из 2".
QString TaskLine(const TaskProgress& progress);

// The ticket numbers of a text such as "3, 7 12"; nullopt when a part is
// no number of 1 to `tickets`.
std::optional<QStringList> ParseTickets(const QString& text, int tickets);

}  // namespace desk
