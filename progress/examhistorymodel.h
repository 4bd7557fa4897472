#pragma once
// The exam history of "Моя статистика" as a table model: one row per exam,
// newest first, each cell's text made only when a view asks for it, so a
// history of any length opens at once.

#include "progress/statistics.h"

#include <QAbstractTableModel>

#include <vector>

class ExamHistoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `exams` oldest first, as the statistics give them.
  explicit ExamHistoryModel(std::vector<progress::ExamRecord> exams, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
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
};
