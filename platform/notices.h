#pragma once
// The notices child windows and dialogs send back to the main window. They
// are delivered synchronously: the sender's call returns after the handler
// has finished, so handlers run nested inside modal dialogs and closings.

#include <QString>

namespace platform {

enum Notice : int {
  UM_DOCCLOSED = 1024,
  UM_SPLASHCLOSED = 1026,
  UM_LOGINFAILED = 1027,
  UM_NUMBERACCEPTED = 1028,
  UM_LOGINOK = 1029,
  UM_REGFAILED = 1030,
  UM_REGDONE = 1031,
  UM_REGCANCELLED = 1032,
  UM_TRAININGCLOSED = 1035,
};

// The learner a log-in or registration notice is about, as its dialog
// knows him: the number whose password was checked, the number and name a
// registration stored.
struct NoticeLearner {
  int number = -1;
  QString name;
};

// The receiving side of a window handle: the main window.
class NoticeTarget {
 public:
  virtual ~NoticeTarget() = default;
  virtual void receiveNotice(int message) = 0;
  // A notice that names its learner; a target that needs no more takes it
  // as the bare notice.
  virtual void receiveLearnerNotice(int message, const NoticeLearner&) { receiveNotice(message); }
};

using OwnerWnd = NoticeTarget*;

inline void SendNotice(OwnerWnd owner, int message) {
  if (owner) owner->receiveNotice(message);
}

inline void SendNotice(OwnerWnd owner, int message, const NoticeLearner& learner) {
  if (owner) owner->receiveLearnerNotice(message, learner);
}

}  // namespace platform
