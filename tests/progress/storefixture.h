#pragma once
// A progress store on a real file in a scratch directory, and short ways to
// feed it what the tickets window would report.

#include "progress/progressstore.h"
#include "progress/statistics.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace progress_testing {

inline const QDateTime kMorning{QDate(2026, 3, 2), QTime(9, 0, 0)};

inline TicketAnswerEvent Answer(const QString& id, bool right, int minute = 0,
                                tickets::StudyMode mode = tickets::StudyMode::Ticket) {
  return {id, right ? 1 : 2, right, mode, kMorning.addSecs(60 * minute)};
}

inline TicketSetEvent Ticket(int ticket, int mistakes, int minute = 0) {
  return {tickets::StudyMode::Ticket,
          ticket,
          kMorning.addSecs(60 * minute),
          kMorning.addSecs(60 * minute + 30),
          false,
          tickets::ExamReason::None,
          mistakes,
          0};
}

inline TicketSetEvent Exam(bool passed, int minute, int mistakes = 0) {
  return {tickets::StudyMode::Exam,
          0,
          kMorning.addSecs(60 * minute),
          kMorning.addSecs(60 * minute + 15 * 60),
          passed,
          passed ? tickets::ExamReason::None : tickets::ExamReason::ThreeMistakes,
          mistakes,
          passed ? 0 : 10};
}

class StoreFile {
 public:
  QString path() const { return dir_.filePath(QStringLiteral("progress.sqlite")); }
  // A store opened on the file; a fresh object each call, as after a restart.
  std::unique_ptr<progress::ProgressStore> open() const {
    auto store = std::make_unique<progress::ProgressStore>(path());
    store->open();
    return store;
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace progress_testing
