#pragma once
// How the grids and "Моя статистика" mark a ticket by its last try.

#include "progress/statistics.h"

#include <QColor>
#include <QString>

// The colour of a ticket in the grids: green for a last try with at most
// two mistakes, red for a worse one, none (invalid) for a ticket not tried.
QColor TicketColor(progress::TicketState state);
// What that colour means, for those who do not see it.
QString TicketStateText(progress::TicketState state);
