#pragma once
// Wrong passwords in a row make the next try wait: after every third wrong
// entry in a row, 30 seconds. A right entry starts the count again. Times
// come from the caller (the platform clock), so tests never sleep. The
// count and the start of the wait can be kept and restored, so a restart
// of the program does not start the count again.

#include <QDateTime>

namespace instructor {

class AttemptThrottle {
 public:
  static constexpr int kWrongInARow = 3;
  static constexpr int kWaitSeconds = 30;

  AttemptThrottle() = default;
  AttemptThrottle(int wrongInARow, QDateTime waitFrom)
      : wrongInARow_(wrongInARow < 0 ? 0 : wrongInARow), waitFrom_(std::move(waitFrom)) {}

  // Seconds before the next try may be made; 0 when it may be made now.
  int secondsToWait(const QDateTime& now) const;
  void wrong(const QDateTime& now);
  void right() { *this = {}; }

  int wrongInARow() const { return wrongInARow_; }
  const QDateTime& waitFrom() const { return waitFrom_; }

 private:
  int wrongInARow_ = 0;
  QDateTime waitFrom_;  // the third wrong entry of the latest run
};

}  // namespace instructor
