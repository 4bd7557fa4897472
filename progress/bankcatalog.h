#pragma once
// The ticket bank as the progress statistics see it: each question's id,
// ticket and topics.

#include "progress/statistics.h"

namespace tickets {
class TicketBank;
}

namespace progress {

QuestionCatalog CatalogOf(const tickets::TicketBank& bank);
// The bank of the content tree; empty when it cannot be read (the tickets
// window names the problem when it is opened).
QuestionCatalog LoadBankCatalog();

}  // namespace progress
