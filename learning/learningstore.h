#pragma once
// The learning aids' rows in the progress store (their tables are the
// store's upgrade step 3, progress/schema/v3.sql), and their queries: each
// learner's memory of each question (FSRS), the starred questions, and the
// marathon's order and place. Rows hang on a registration like every other
// row of the store; the progress store's writer writes them
// (progress/storestatements.h). The reads throw platform::ContentError
// naming the database when it cannot be read.

#include "learning/marathon.h"
#include "learning/memoryplan.h"
#include "tickets/ticketevents.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace learning {

// How many questions the lists of hard questions hold, and how often a
// question must have been answered in the installation to count there.
inline constexpr int kHardestCount = 50;
inline constexpr int kHardestMinAnswers = 5;

std::vector<QuestionMemory> MemoriesOf(const QSqlDatabase& db, int learner);
// The questions due on `today`, least likely remembered first.
QStringList DueToday(const QSqlDatabase& db, int learner, const QDate& today);
QStringList StarredOf(const QSqlDatabase& db, int learner);
std::optional<MarathonState> MarathonOf(const QSqlDatabase& db, int learner);

// Each answered question's latest answer: right or not.
struct LatestAnswer {
  QString question;
  bool right = false;
};
std::vector<LatestAnswer> LatestAnswers(const QSqlDatabase& db, int learner);

}  // namespace learning
