// The question bank lists/tickets.json: any text is read into its sound
// entries and a list of problems, and what was read is written back to a
// text that reads again without a problem.

#include "fuzzsupport.h"

#include "platform/contenterror.h"
#include "tickets/ticketbank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray json = fuzzing::Bytes(data, size);
  const tickets::ParsedBank parsed = tickets::ParseTicketBank(json);
  // (A bank without a sound entry is itself a fault: "в файле нет вопросов".)
  if (!parsed.bank.questions.empty() &&
      !tickets::ParseTicketBank(tickets::TicketBankJson(parsed.bank)).problems.isEmpty())
    __builtin_trap();
  fuzzing::WriteFile("lists/tickets.json", json);
  try {
    (void)tickets::LoadTicketBank(fuzzing::Tree());
  } catch (const platform::ContentError&) {
  }
  return 0;
}
