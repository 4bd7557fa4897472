#pragma once
// What the learner's own study aids add to the "Билеты ПДД" window: stars on
// questions, a marathon that resumes where it stopped, topics with their
// coverage, and the search. The window asks through this interface and owns
// none of it; without hooks it works as before.

#include "tickets/ticketbank.h"

#include <QString>

#include <vector>

// One row of the topic list: the topic and the text shown for it.
struct TopicRow {
  QString topic;
  QString text;
};

// A marathon run: the bank's question indices in their order, the
// position to go on from, and the mistakes of the run so far.
struct MarathonRun {
  std::vector<int> order;
  int position = 0;
  int mistakes = 0;
};

class StudyHooks {
 public:
  virtual ~StudyHooks() = default;
  virtual bool isStarred(const QString& question) = 0;
  virtual void setStarred(const QString& question, bool starred) = 0;
  // The run to go on with, or a new one when none fits the bank.
  virtual MarathonRun resumeMarathon(const tickets::TicketBank& bank) = 0;
  // A new run in a new order ("Начать заново").
  virtual MarathonRun restartMarathon(const tickets::TicketBank& bank) = 0;
  // After each answer of the run: the next position and the mistakes.
  virtual void marathonProgressed(int position, int mistakes) = 0;
  virtual std::vector<TopicRow> topicRows(const tickets::TicketBank& bank) = 0;
  // Ctrl+F in the window.
  virtual void searchRequested() = 0;
};

// "Вопрос 137 из 800, ошибок 12": `position` 0-based.
inline QString MarathonProgressText(int position, int total, int mistakes) {
  return QStringLiteral("Вопрос %1 из %2, ошибок %3").arg(position + 1).arg(total).arg(mistakes);
}
