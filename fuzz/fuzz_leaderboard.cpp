// The leaderboard file: any bytes are read or refused with a message, and
// a table read is written back to the same bytes' meaning.

#include "fuzzsupport.h"

#include "platform/contenterror.h"
#include "training/leaderboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  leaderboard::Table table;
  try {
    table = leaderboard::Decode(fuzzing::Bytes(data, size), QStringLiteral("result1.cds"));
  } catch (const platform::ContentError& error) {
    if (!error.message().contains(QStringLiteral("result1.cds"))) __builtin_trap();
    return 0;
  }
  // What was read is a table of the format: it survives a round trip.
  if (leaderboard::Decode(leaderboard::Encode(table), QStringLiteral("again")) != table)
    __builtin_trap();
  (void)leaderboard::EnterResult(table, static_cast<int>(size) - 100, QStringLiteral("P"), false);
  return 0;
}
