#pragma once
// The exam history of "Моя статистика" as a table model: one row per exam,
// newest first, each cell's text made only when a view asks for it, so a
// history of any length opens at once. Views get the rows a batch at a
// time, more as they scroll to the end: a screen reader that reads the
// whole window then reads the latest exams, not thousands of cells.

#include "progress/statistics.h"

#include <QAbstractTableModel>

#include <vector>

class ExamHistoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `exams` oldest first, as the statistics give them.
  explicit ExamHistoryModel(std::vector<progress::ExamRecord> exams, QObject* parent = nullptr);

  // Rows handed out at a time.
  static constexpr int kRowsPerBatch = 25;

  int rowCount(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Every exam, handed out or not.
  int examCount() const { return static_cast<int>(exams_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The widest text a column shows in a typical row, to size it without
  // measuring every row.
  static QString sampleText(int column);

 private:
  const progress::ExamRecord& examAt(int row) const;
  std::vector<progress::ExamRecord> exams_;
  int rows_ = 0;  // the newest exams handed out so far
};
