#pragma once
// What the "Билеты ПДД" window reports as the learner works: one event per
// answer and one per finished set. A sink (the learner's progress store)
// is handed to the window with setEventSink; the window never owns it.
//
// A set event: `ticket` is the ticket of a ticket set, 0 otherwise;
// `passed` and `reason` are the exam's verdict (false and None for the
// drills); `added` counts the exam's added questions.

#include "tickets/studycodes.h"

#include <QDateTime>
#include <QString>

struct TicketAnswerEvent {
  QString questionId;
  int answer;
  bool right;
  tickets::StudyMode mode;
  QDateTime time;
};

// How the ticket grid shows one ticket from the learner's progress.
struct TicketMark {
  QString tint;         // "#rrggbb"; empty: the default look
  QString description;  // the tint's meaning, for those who do not see it
};

struct TicketSetEvent {
  tickets::StudyMode mode;
  int ticket;
  QDateTime start, end;
  bool passed;
  tickets::ExamReason reason;
  int mistakes;
  int added;
};

class TicketEventSink {
 public:
  virtual ~TicketEventSink() = default;
  virtual void answerGiven(const TicketAnswerEvent&) = 0;
  virtual void setFinished(const TicketSetEvent&) = 0;
};
