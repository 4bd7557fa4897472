/*
 * Turns a ticket's state into its wording and its grid colour; neither switch has a default, so a
 * compiler can warn when a state is added and not handled.
 */
#include "progress/ticketmarks.h"

using progress::TicketState;

QString TicketStateText(TicketState state) {
  switch (state) {
    case TicketState::Good:
      return QStringLiteral("последняя попытка: не больше двух ошибок");
    case TicketState::Bad:
      return QStringLiteral("последняя попытка: больше двух ошибок");
    case TicketState::NotTried:
      break;
  }
  // NotTried and a value outside the enum both end here.
  return QStringLiteral("не решался");
}

// Light tints under black text (over 9:1), as the tickets window's grid
// shows them.
QColor TicketColor(TicketState state) {
  switch (state) {
    case TicketState::Good:
      return {0xa5, 0xd6, 0xa7};
    case TicketState::Bad:
      return {0xef, 0x9a, 0x9a};
    case TicketState::NotTried:
      break;
  }
  return {};
}
