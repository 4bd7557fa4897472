#pragma once
// The competition's table of the twenty best results: how a result enters
// it, the place and the message the player gets, and the table file.
//
// A table is kept in index order: the most points first (the smallest
// "MillionMinusPM"), records with equal points in the order they entered.
// The file format is described in docs/LEADERBOARD.md.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace leaderboard {

inline constexpr int kPlaces = 20;
// The sort key is this number minus the points.
inline constexpr int kSortBase = 10000000;
inline constexpr int kNameLength = 40;
inline constexpr int kFormatVersion = 1;

inline const QString kTableFile = QStringLiteral("/base/result1.cds");

struct Record {
  std::optional<int> type;         // "Type": never written by the competition, stays empty
  QString fio;                     // "FIO"
  int plusMinus = 0;               // "PlusMinus": the points
  int millionMinusPM = kSortBase;  // "MillionMinusPM": kSortBase - points

  bool operator==(const Record&) const = default;
};
using Table = std::vector<Record>;

// A record of a player's result, the name cut to 40 characters.
Record MakeRecord(const QString& name, int points);

// Sorts into index order, keeping the order of records with equal keys.
void SortByIndex(Table& table);
// Where a new record goes in a table in index order: after every record
// with the same or more points.
size_t InsertPosition(const Table& table, const Record& record);

// What a result does to the table.
struct Outcome {
  bool qualifies = false;  // the table has fewer than twenty records or the result beats the last
  bool removesLast = false;
  bool enters = false;  // a record is appended (never for the administrator)
  int place = 0;        // 1 + records with more points; 0 when every record has more
  Table table;          // the table afterwards
  QString message;      // for the label under the competition's end
};

// Enters `points` of `name` into `table` (in index order). The
// administrator plays outside the table: his result is placed and told but
// never entered.
Outcome EnterResult(const Table& table, int points, const QString& name, bool administrator);

// The place of a result in a table in index order: the position, from 1, of
// the first record whose points are not above `points`; 0 when there is none.
int PlaceOf(const Table& table, int points);

QString ResultMessage(const QString& name, int points, int place, bool qualifies,
                      bool administrator);

// The table file. Encode writes records in the order given; Decode throws
// ContentError naming `fileName` when the bytes are not a table of this
// format (empty, truncated, an unknown version, a bad record) and returns
// the records in index order.
QByteArray Encode(const Table& table);
Table Decode(const QByteArray& bytes, const QString& fileName);

// Reads and writes a table file (full paths). Writing goes to a new file
// that then replaces the old one, so the table is never left half written;
// a file marked read-only is refused with ContentError.
Table ReadTableFile(const QString& path);
void WriteTableFile(const QString& path, const Table& table);

}  // namespace leaderboard
