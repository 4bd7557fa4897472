/*
 * Takes the top of the ready-made list of hard questions, adds what the ticket bank knows of each,
 * and formats a row as one line of text. The order of the list is kept as it comes.
 */
#include "desk/hardest.h"

#include "learning/hardestquestions.h"

#include <cmath>

namespace desk {

namespace {

// No registration has this id: the list is nobody's in particular.
constexpr int kNobody = -1;

}  // namespace

std::vector<HardestRow> ClassHardest(const QSqlDatabase& db, const tickets::TicketBank* bank) {
  std::vector<HardestRow> rows;
  for (const learning::HardQuestion& hard : learning::HardestForAll(db, kNobody)) {
    if (static_cast<int>(rows.size()) == kClassHardest) break;
    HardestRow row;
    row.question = hard.question;
    row.answered = hard.answered;
    row.wrong = hard.wrong;
    // Without a bank, or for a question it does not hold, the row keeps ticket 0 and no text, and
    // HardestLine names it by its question id.
    if (const int i = bank ? bank->indexOf(hard.question) : -1; i >= 0) {
      const tickets::TicketQuestion& q = bank->questions[static_cast<size_t>(i)];
      row.ticket = q.ticket;
      row.number = q.number;
      row.text = q.text;
    }
    rows.push_back(row);
  }
  return rows;
}

QString HardestLine(const HardestRow& row) {
  const QString where = row.ticket
                            ? QStringLiteral("Билет %1, вопрос %2").arg(row.ticket).arg(row.number)
                            : row.question;
  QString line = QStringLiteral("%1 — ошибок %2 % (%3 из %4)")
                     .arg(where)
                     .arg(std::lround(row.share() * 100.0))
                     .arg(row.wrong)
                     .arg(row.answered);
  // Added after the arg() calls, so a "%1" in the question's text is not taken for a placeholder.
  // simplified() folds line breaks into spaces to keep one line.
  if (!row.text.isEmpty()) line += QStringLiteral(": ") + row.text.simplified();
  return line;
}

}  // namespace desk
