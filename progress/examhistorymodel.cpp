#include "progress/examhistorymodel.h"

#include <algorithm>

namespace {

enum Column { kDate, kVerdict, kReason, kMistakes, kTime, kColumnCount };

QString Duration(qint64 seconds) {
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString Header(int column) {
  switch (column) {
    case kDate:
      return QStringLiteral("Дата");
    case kVerdict:
      return QStringLiteral("Итог");
    case kReason:
      return QStringLiteral("Причина");
    case kMistakes:
      return QStringLiteral("Ошибок");
    default:
      return QStringLiteral("Время");
  }
}

}  // namespace

ExamHistoryModel::ExamHistoryModel(std::vector<progress::ExamRecord> exams, QObject* parent)
    : QAbstractTableModel(parent),
      exams_(std::move(exams)),
      rows_(std::min(examCount(), kRowsPerBatch)) {}

int ExamHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

bool ExamHistoryModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && rows_ < examCount();
}

void ExamHistoryModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  const int more = std::min(examCount() - rows_, kRowsPerBatch);
  beginInsertRows({}, rows_, rows_ + more - 1);
  rows_ += more;
  endInsertRows();
}

int ExamHistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

const progress::ExamRecord& ExamHistoryModel::examAt(int row) const {
  return exams_[exams_.size() - 1 - static_cast<size_t>(row)];  // newest first
}

QVariant ExamHistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() ||
      (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
    return {};
  const progress::ExamRecord& exam = examAt(index.row());
  switch (index.column()) {
    case kDate:
      return exam.end.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case kVerdict:
      return exam.passed ? QStringLiteral("сдан") : QStringLiteral("не сдан");
    case kReason:
      return tickets::ExamReasonText(exam.reason);
    case kMistakes:
      return QString::number(exam.mistakes);
    default:
      return Duration(exam.secondsUsed());
  }
}

QVariant ExamHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return Header(section);
}

QString ExamHistoryModel::sampleText(int column) {
  switch (column) {
    case kDate:
      return QStringLiteral("00.00.0000 00:00");
    case kVerdict:
      return QStringLiteral("не сдан");
    case kReason:
      return tickets::ExamReasonText(tickets::ExamReason::AddedMistake);
    case kMistakes:
      return Header(kMistakes);
    default:
      return QStringLiteral("00:00");
  }
}
