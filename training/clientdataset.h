#pragma once
// The leaderboard's table in memory: four fields, "Type", "FIO", "PlusMinus"
// and "MillionMinusPM", one row a record, kept in the order of the index
// field (records with equal keys in the order they entered). Loaded from and
// saved to the table file of training/leaderboard.h; shown by a QTableView.

#include "training/leaderboard.h"

#include <QAbstractTableModel>

class QTableView;

class TClientDataSet : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Field { FieldType = 0, FieldFIO = 1, FieldPlusMinus = 2, FieldMillionMinusPM = 3 };
  static constexpr int kFieldCount = 4;

  explicit TClientDataSet(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The field name of a column ("Type", "FIO", ...).
  static QString FieldName(int field);

  // The index field; only "MillionMinusPM" orders the table, any other name
  // leaves records in the order they were loaded or appended.
  void SetIndexFieldNames(const QString& names);
  QString IndexFieldNames() const { return FIndexFieldNames; }

  // Replaces the records by those of the file. Throws ContentError naming
  // the file when it cannot be read as a table; the records are then kept.
  void LoadFromFile(const QString& path);
  // Writes every record through a new file that replaces the old one.
  void SaveToFile(const QString& path) const;

  int RecordCount() const { return static_cast<int>(FRecords.size()); }
  const leaderboard::Record& RecordAt(int row) const {
    return FRecords.at(static_cast<size_t>(row));
  }
  const leaderboard::Table& Records() const { return FRecords; }
  void SetRecords(leaderboard::Table records);
  // Adds a record at its place in the index order, after records with the
  // same key.
  void Append(const leaderboard::Record& record);
  void Delete(int row);

 private:
  bool Indexed() const;

  leaderboard::Table FRecords;
  QString FIndexFieldNames;
};

// Shows the table in a grid: the columns "Игрок" (FIO) and "Набрано очков"
// (PlusMinus), both centred with their titles, read-only, the names as
// plain text.
void ConfigureLeaderboardGrid(QTableView* grid, TClientDataSet* dataSet);
