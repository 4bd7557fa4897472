#pragma once
// What the "Билеты ПДД" window reports as the learner works: one event per
// answer and one per finished set. A sink (the learner's progress store)
// is handed to the window with setEventSink; the window never owns it.
//
// Mode strings: "ticket", "topic", "marathon", "exam", "mistakes".
// A set event: `ticket` is the ticket of a "ticket" set, 0 otherwise;
// `verdict` is "Экзамен сдан." or "Экзамен не сдан." for the exam (with its
// `reason`), empty for the drills; `added` counts the exam's added questions.

#include <QColor>
#include <QDateTime>
#include <QString>

struct TicketAnswerEvent {
  QString questionId;
  int answer;
  bool right;
  QString mode;
  QDateTime time;
};

// How the ticket grid shows one ticket from the learner's progress.
struct TicketMark {
  QColor color;         // invalid: the default look
  QString description;  // the colour's meaning, for those who do not see it
};

struct TicketSetEvent {
  QString mode;
  int ticket;
  QDateTime start, end;
  QString verdict, reason;
  int mistakes;
  int added;
};

class TicketEventSink {
 public:
  virtual ~TicketEventSink() = default;
  virtual void answerGiven(const TicketAnswerEvent&) = 0;
  virtual void setFinished(const TicketSetEvent&) = 0;
};
