#include "progress/bankcatalog.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "tickets/sharedbank.h"

namespace progress {

QuestionCatalog CatalogOf(const tickets::TicketBank& bank) {
  QuestionCatalog catalog;
  catalog.reserve(bank.questions.size());
  for (const tickets::TicketQuestion& question : bank.questions)
    catalog.push_back({question.id, question.ticket, question.topics});
  return catalog;
}

QuestionCatalog LoadBankCatalog() {
  try {
    return CatalogOf(*tickets::SharedTicketBank(ProgramDir()));
  } catch (const platform::ContentError&) {
    return {};
  }
}

}  // namespace progress
