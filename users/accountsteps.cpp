#include "users/accountsteps.h"

#include "platform/contentpaths.h"
#include "users/Password.h"
#include "users/userfiles.h"

#include <algorithm>

namespace users {

bool AcceptUserNumber(RecordFileIO& records, const QString& typed) {
  const std::optional<int> value = ReadTwoDigitNumber(typed);
  if (!value) return false;
  records.IntBuf[0] = *value;
  return records.FileRecordIO(ProgramDir, NomerFileName, 1, kCurrentUserNumberOffset, 1, 0) == 0;
}

std::optional<int> ReadCurrentUserNumber(RecordFileIO& records) {
  if (records.FileRecordIO(ProgramDir, NomerFileName, 0, kCurrentUserNumberOffset, 1, 0) != 0)
    return std::nullopt;
  return records.IntBuf[0];
}

bool CheckPasswordAndClearRecord(RecordFileIO& records, int number, const QString& typed) {
  const std::optional<int> value = ReadTwoDigitNumber(typed);
  if (!value || !IsUserNumber(number) || *value != UserPassword(number)) return false;
  std::fill_n(records.IntBuf.begin(), kLoginRecordSize, 0);
  return records.FileRecordIO(ProgramDir, BaseFileName, 1, number * kUserRecordSize,
                              kLoginRecordSize, 0) == 0;
}

}  // namespace users
