#pragma once
// What the "Билеты ПДД" window reports as the learner works: one event per
// answer and one per finished set. A sink (the learner's progress store)
// is handed to the window with setEventSink; the window never owns it.
//
// Mode strings: "ticket", "topic", "marathon", "exam", "mistakes".

#include <QDateTime>
#include <QString>

struct TicketAnswerEvent {
  QString questionId;
  int answer;
  bool right;
  QString mode;
  QDateTime time;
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
