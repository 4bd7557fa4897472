#include "users/accountsteps.h"

#include "platform/contentpaths.h"
#include "users/Password.h"
#include "users/userfiles.h"

#include <QFileInfo>

#include <vector>

namespace users {

bool AcceptUserNumber(RecordFileIO& records, const QString& typed) {
  const std::optional<int> value = ReadTwoDigitNumber(typed);
  if (!value) return false;
  return records.WriteInt(NomerFileName, kCurrentUserNumberOffset, *value);
}

std::optional<int> ReadCurrentUserNumber(RecordFileIO& records) {
  return records.ReadInt(NomerFileName, kCurrentUserNumberOffset);
}

bool CheckPasswordAndClearRecord(RecordFileIO& records, int number, const QString& typed) {
  const std::optional<int> value = ReadTwoDigitNumber(typed);
  if (!value || !IsUserNumber(number) || *value != UserPassword(number)) return false;
  // The record file holds whole records: a record that lies past its end,
  // even in part, is written whole, its second half zero as well.
  const qint64 recordEnd = static_cast<qint64>(number + 1) * kUserRecordSize * 4;
  const bool pastTheEnd = QFileInfo(platform::ContentPath(BaseFileName)).size() < recordEnd;
  const int count = pastTheEnd ? kUserRecordSize : kLoginRecordSize;
  const std::vector<std::int32_t> zeros(static_cast<size_t>(count), 0);
  return records.WriteInts(BaseFileName, number * kUserRecordSize, zeros);
}

}  // namespace users
