#include "users/accountsteps.h"

#include "platform/contentpaths.h"
#include "users/Password.h"
#include "users/userfiles.h"

#include <QFileInfo>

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
  // The record file holds whole records: a record that lies past its end,
  // even in part, is written whole, its second half zero as well.
  const qint64 recordEnd = static_cast<qint64>(number + 1) * kUserRecordSize * 4;
  const bool pastTheEnd = QFileInfo(platform::ContentPath(BaseFileName)).size() < recordEnd;
  const int count = pastTheEnd ? kUserRecordSize : kLoginRecordSize;
  std::fill_n(records.IntBuf.begin(), count, 0);
  return records.FileRecordIO(ProgramDir, BaseFileName, 1, number * kUserRecordSize, count, 0) == 0;
}

}  // namespace users
