#pragma once
// The notices child windows and dialogs send back to the main window. They
// are delivered synchronously: the sender's call returns after the handler
// has finished, so handlers run nested inside modal dialogs and closings.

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

// The receiving side of a window handle: the main window.
class NoticeTarget {
 public:
  virtual ~NoticeTarget() = default;
  // A notice carries nothing but its number.
  virtual void receiveNotice(int message) = 0;
};

using OwnerWnd = NoticeTarget*;

inline void SendNotice(OwnerWnd owner, int message) {
  if (owner) owner->receiveNotice(message);
}

}  // namespace platform
