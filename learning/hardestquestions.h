#pragma once
// The lists of "Сложные вопросы", read from the store's question rows: the
// questions every learner but the administrator gets wrong most often (by
// share, then count), each answered at least kHardestMinAnswers times, and
// the learner's own, answered wrong at least once. A question the learner
// has since answered right kRightInARowToDrop times in a row is no longer
// hard for him and leaves both. Throws platform::ContentError naming the
// database when it cannot be read.

#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace learning {

inline constexpr int kRightInARowToDrop = 2;

struct HardQuestion {
  QString question;
  int answered = 0;
  int wrong = 0;
  bool operator==(const HardQuestion&) const = default;
};

std::vector<HardQuestion> HardestForAll(const QSqlDatabase& db, int learner);
std::vector<HardQuestion> HardestOf(const QSqlDatabase& db, int learner);

// "ошибок 3 из 5"
QString MistakesText(const HardQuestion& question);

}  // namespace learning
