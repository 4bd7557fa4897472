#pragma once
// Small banks for the ticket tests: ticket t, number n asks "Билет t,
// вопрос n" with three answers, the first one right.

#include "tickets/ticketbank.h"

namespace tickets_test {

inline tickets::TicketQuestion MakeQuestion(int ticket, int number, int answers = 3) {
  tickets::TicketQuestion q;
  q.id = QStringLiteral("t%1n%2").arg(ticket).arg(number);
  q.ticket = ticket;
  q.number = number;
  q.topics = {number <= 10 ? QStringLiteral("Знаки") : QStringLiteral("Разметка")};
  q.text = QStringLiteral("Билет %1, вопрос %2").arg(ticket).arg(number);
  for (int a = 1; a <= answers; ++a) q.answers << QStringLiteral("Ответ %1").arg(a);
  q.right = 1;
  q.explanation = QStringLiteral("Пояснение к вопросу %1").arg(q.id);
  q.sameness = q.text;
  return q;
}

// As MakeBank, but question n has 2 to 5 answers (3, 4, 5, 2, 3, …) and
// the last one is right.
inline tickets::TicketBank MakeVariedBank(int fullTickets) {
  tickets::TicketBank bank;
  bank.category = QStringLiteral("A,B");
  for (int t = 1; t <= fullTickets; ++t)
    for (int n = 1; n <= tickets::kQuestionsPerTicket; ++n) {
      tickets::TicketQuestion q = MakeQuestion(t, n, 2 + n % 4);
      q.right = static_cast<int>(q.answers.size());
      bank.questions.push_back(q);
    }
  bank.index();
  return bank;
}

inline tickets::TicketBank MakeBank(int fullTickets) {
  tickets::TicketBank bank;
  bank.category = QStringLiteral("A,B");
  for (int t = 1; t <= fullTickets; ++t)
    for (int n = 1; n <= tickets::kQuestionsPerTicket; ++n)
      bank.questions.push_back(MakeQuestion(t, n));
  bank.index();
  return bank;
}

}  // namespace tickets_test
