#pragma once
// The learning aids' rows in the progress store (their tables are the
// store's upgrade step 3, progress/schema/v3.sql), and their queries: each
// learner's memory of each question (FSRS), the starred questions, and the
// marathon's order and place. Rows hang on a registration like every other
// row of the store; the progress store's writer writes them
// (progress/storestatements.h). The reads throw platform::ContentError
// naming the database when it cannot be read.

#include "learning/fsrsoptimizer.h"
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
// The weights fitted to `learner`'s own answers, else to the installation's,
// else none (also when the table cannot be read); out-of-range numbers are
// brought within their bounds, a row that is not 21 numbers is passed over.
std::optional<fsrs::Weights> WeightsFor(const QSqlDatabase& db, int learner);
// Stored weights as text and back.
QString WeightsText(const fsrs::Weights& weights);
std::optional<fsrs::Weights> WeightsFromText(const QString& text);

// When the installation's weights were last fitted (ms since the epoch).
std::optional<qint64> InstallationFittedAt(const QSqlDatabase& db);

// The review log: every answer kept, as each learner's answers to each
// question in order with the whole days between them; of one learner, or
// of all (learner 0). `days` are counted in the learner's calendar.
std::vector<fsrs::AnswerHistory> ReviewLog(const QSqlDatabase& db, int learner);
// How many answers the store keeps, of every learner.
qint64 AnswerCount(const QSqlDatabase& db);
// The learners with at least `answers` answers kept.
std::vector<int> LearnersWithAnswers(const QSqlDatabase& db, qint64 answers);

struct LatestAnswer {
  QString question;
  bool right = false;
};
std::vector<LatestAnswer> LatestAnswers(const QSqlDatabase& db, int learner);

}  // namespace learning
