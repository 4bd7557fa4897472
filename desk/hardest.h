#pragma once
// The class's hardest questions for the report: the kClassHardest questions
// the installation's learners answer wrong most often (the list of "Сложные
// вопросы", learning/hardestquestions.h, for nobody in particular), each
// with its share of wrong answers and, when the bank holds it, its ticket,
// number and text. No widgets.

#include "tickets/ticketbank.h"

#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace desk {

inline constexpr int kClassHardest = 20;

struct HardestRow {
  QString question;
  int ticket = 0;  // 0: no longer in the bank
  int number = 0;
  QString text;
  int answered = 0;
  int wrong = 0;
  double share() const { return answered ? double(wrong) / answered : 0.0; }
};

// Throws platform::ContentError when the store cannot be read.
std::vector<HardestRow> ClassHardest(const QSqlDatabase& db, const tickets::TicketBank* bank);

// "Билет 3, вопрос 7 — ошибок 45 % (9 из 20): Какой знак…"
QString HardestLine(const HardestRow& row);

}  // namespace desk
