#include "instructor/attemptthrottle.h"

namespace instructor {

int AttemptThrottle::secondsToWait(const QDateTime& now) const {
  if (!waitFrom_.isValid()) return 0;
  const qint64 waited = waitFrom_.secsTo(now);
  // A clock set back ends the wait rather than locking the instructor out.
  if (waited < 0 || waited >= kWaitSeconds) return 0;
  return static_cast<int>(kWaitSeconds - waited);
}

void AttemptThrottle::wrong(const QDateTime& now) {
  ++wrongInARow_;
  if (wrongInARow_ % kWrongInARow == 0) waitFrom_ = now;
}

}  // namespace instructor
