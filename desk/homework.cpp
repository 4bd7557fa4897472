/*
 * Works out how far a learner has come with a task and words the result in Russian. Nothing here
 * reads the store: the work done, the questions of each topic and today's date are all passed in.
 * HomeworkProgress counts done against total by the kind of task and derives the state from them;
 * the tally and the text functions rely on that state and do not work it out again. ParseTickets
 * goes the other way, from typed text to the items of a ticket task.
 */
#include "desk/homework.h"

#include <QRegularExpression>

#include <algorithm>

namespace desk {

namespace {

// The map holds the latest right answer to each question, so comparing that one time is enough. An
// answer at the very moment of setting counts.
bool RightSince(const LearnerWork& work, const QString& question, qint64 since) {
  const auto found = work.rightAnswers.find(question);
  return found != work.rightAnswers.end() && found->second >= since;
}

}  // namespace

TaskProgress HomeworkProgress(const Homework& task, const LearnerWork& work,
                              const TopicQuestions& topics, const QDate& today) {
  TaskProgress progress{task};
  // The work passed in may reach back before this task, to the learner's earliest one, so every
  // count below except the review's checks the time against this.
  const qint64 since = task.setAt.toMSecsSinceEpoch();
  switch (task.kind) {
    case TaskKind::Tickets: {
      progress.total = static_cast<int>(task.items.size());
      for (const QString& item : task.items) {
        const int ticket = item.toInt();
        const bool good =
            std::any_of(work.goodTickets.begin(), work.goodTickets.end(),
                        [&](const auto& t) { return t.first == ticket && t.second >= since; });
        if (good) ++progress.done;
      }
      break;
    }
    case TaskKind::Topics:
    case TaskKind::Questions: {
      // A question of two topics counts once.
      QSet<QString> questions;
      for (const QString& item : task.items) {
        if (task.kind == TaskKind::Questions) {
          questions.insert(item);
          continue;
        }
        // A topic the bank does not have adds no questions, so it does not raise the total.
        const auto topic = topics.find(item);
        if (topic != topics.end())
          for (const QString& id : topic->second) questions.insert(id);
      }
      progress.total = static_cast<int>(questions.size());
      for (const QString& id : questions)
        if (RightSince(work, id, since)) ++progress.done;
      break;
    }
    case TaskKind::Exams:
      progress.total = task.amount;
      // Capped at what was asked: three passed exams for a task of two show as 2 of 2.
      progress.done =
          std::min(task.amount,
                   static_cast<int>(std::count_if(work.passedExams.begin(), work.passedExams.end(),
                                                  [&](qint64 at) { return at >= since; })));
      break;
    // Measured by what is due now; the time the task was set plays no part. As done stays 0,
    // ProgressText shows what is left instead of a share.
    case TaskKind::Review:
      progress.total = work.reviewsDue;
      progress.done = 0;
      break;
  }
  const bool done =
      task.kind == TaskKind::Review ? work.reviewsDue == 0 : progress.done >= progress.total;
  // Done is tested first, so work finished after the date is not late. The due day itself still
  // counts as open: with 10 January due, the task turns late on the 11th.
  progress.state = done                                     ? TaskState::Done
                   : task.due.isValid() && today > task.due ? TaskState::Late
                                                            : TaskState::Open;
  return progress;
}

TaskTally Tally(const std::vector<TaskProgress>& tasks) {
  TaskTally tally;
  for (const TaskProgress& t : tasks) {
    if (t.state == TaskState::Done) ++tally.done;
    if (t.state == TaskState::Late) ++tally.late;
    if (t.state == TaskState::Open) ++tally.open;
  }
  return tally;
}

QString TaskText(const Homework& task) {
  switch (task.kind) {
    case TaskKind::Tickets:
      return (task.items.size() == 1 ? QStringLiteral("Билет ") : QStringLiteral("Билеты ")) +
             task.items.join(QStringLiteral(", "));
    case TaskKind::Topics:
      return (task.items.size() == 1 ? QStringLiteral("Тема ") : QStringLiteral("Темы ")) +
             QStringLiteral("«") + task.items.join(QStringLiteral("», «")) + QStringLiteral("»");
    case TaskKind::Exams:
      return QStringLiteral("Сдать экзамен: %1 раз(а)").arg(task.amount);
    case TaskKind::Review:
      return QStringLiteral("Повторение на сегодня");
    case TaskKind::Questions:
      return QStringLiteral("Сложные вопросы (%1)").arg(task.items.size());
  }
  // Reached only by a value outside the enumerators.
  return {};
}

QString ProgressText(const TaskProgress& progress) {
  // Must come before the review's case, which would otherwise read "осталось 0".
  if (progress.state == TaskState::Done) return QStringLiteral("выполнено");
  if (progress.task.kind == TaskKind::Review)
    return QStringLiteral("осталось %1").arg(progress.total);
  return QStringLiteral("%1 из %2").arg(progress.done).arg(progress.total);
}

QString StateText(TaskState state) {
  switch (state) {
    case TaskState::Done:
      return QStringLiteral("выполнено");
    case TaskState::Late:
      return QStringLiteral("просрочено");
    case TaskState::Open:
      break;
  }
  return QStringLiteral("открыто");
}

QString TaskLine(const TaskProgress& progress) {
  QString line = TaskText(progress.task);
  if (progress.task.due.isValid())
    line += QStringLiteral(" — до ") + progress.task.due.toString(QStringLiteral("dd.MM.yyyy"));
  line += QStringLiteral(": ") + ProgressText(progress);
  if (progress.state == TaskState::Late) line += QStringLiteral(" (просрочено)");
  return line;
}

// One bad part rejects the whole text, and so does a text with no numbers at all.
std::optional<QStringList> ParseTickets(const QString& text, int tickets) {
  static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
  QStringList numbers;
  for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = part.toInt(&ok);
    if (!ok || n < 1 || n > tickets) return std::nullopt;
    // Numbers are compared and kept in plain form, so "3, 03 7" gives 3 and 7.
    if (!numbers.contains(QString::number(n))) numbers << QString::number(n);
  }
  if (numbers.isEmpty()) return std::nullopt;
  return numbers;
}

}  // namespace desk
