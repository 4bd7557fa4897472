#pragma once
// A review log long enough for the memory model's fit, as answers to
// questions of their own ("sim0", "sim1", …, so a bank's stay unanswered),
// drawn from the default weights with a fixed seed; the last of them no
// later than `now`.

#include "learning/fsrsoptimizer.h"
#include "tickets/ticketevents.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

namespace testing_support {

inline std::vector<TicketAnswerEvent> SimulatedReviewAnswers(int histories, const QDateTime& now) {
  std::vector<TicketAnswerEvent> answers;
  const auto log = learning::fsrs::SimulateLog(learning::fsrs::kDefaultWeights, histories, 9);
  const QDateTime start = now.addDays(-400);
  for (size_t h = 0; h < log.size(); ++h) {
    QDateTime at = start.addDays(static_cast<int>(h % 30));
    for (const learning::fsrs::LoggedAnswer& a : log[h]) {
      at = at.addDays(a.elapsedDays).addSecs(60);
      answers.push_back({QStringLiteral("sim%1").arg(h), 1, a.right, tickets::StudyMode::Review,
                         std::min(at, now)});
    }
  }
  return answers;
}

}  // namespace testing_support
