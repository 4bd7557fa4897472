#include "training/clientdataset.h"

#include "platform/colors.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

const QString kIndexField = QStringLiteral("MillionMinusPM");
// The grid's colour: red 217, green 255, blue 255.
constexpr platform::ColorNumber kGridColor = 16777177u;
constexpr int kGridFontPixels = 15;

}  // namespace

TClientDataSet::TClientDataSet(QObject* parent) : QAbstractTableModel(parent) {}

int TClientDataSet::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : RecordCount();
}

int TClientDataSet::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFieldCount;
}

QVariant TClientDataSet::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= RecordCount()) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const leaderboard::Record& record = RecordAt(index.row());
  switch (index.column()) {
    case FieldType:
      return record.type ? QVariant(*record.type) : QVariant();
    case FieldFIO:
      return record.fio;
    case FieldPlusMinus:
      return record.plusMinus;
    case FieldMillionMinusPM:
      return record.millionMinusPM;
    default:
      return {};
  }
}

QVariant TClientDataSet::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case FieldFIO:
      return QStringLiteral("Игрок");
    case FieldPlusMinus:
      return QStringLiteral("Набрано очков");
    default:
      return FieldName(section);
  }
}

QString TClientDataSet::FieldName(int field) {
  switch (field) {
    case FieldType:
      return QStringLiteral("Type");
    case FieldFIO:
      return QStringLiteral("FIO");
    case FieldPlusMinus:
      return QStringLiteral("PlusMinus");
    case FieldMillionMinusPM:
      return QStringLiteral("MillionMinusPM");
    default:
      return {};
  }
}

bool TClientDataSet::Indexed() const { return FIndexFieldNames == kIndexField; }

void TClientDataSet::SetIndexFieldNames(const QString& names) {
  FIndexFieldNames = names;
  if (!Indexed()) return;
  beginResetModel();
  leaderboard::SortByIndex(FRecords);
  endResetModel();
}

void TClientDataSet::LoadFromFile(const QString& path) {
  // Decoding finishes before the records change, so a bad file leaves them.
  SetRecords(leaderboard::ReadTableFile(path));
}

void TClientDataSet::SaveToFile(const QString& path) const {
  leaderboard::WriteTableFile(path, FRecords);
}

void TClientDataSet::SetRecords(leaderboard::Table records) {
  beginResetModel();
  FRecords = std::move(records);
  if (Indexed()) leaderboard::SortByIndex(FRecords);
  endResetModel();
}

void TClientDataSet::Append(const leaderboard::Record& record) {
  const int row =
      Indexed() ? static_cast<int>(leaderboard::InsertPosition(FRecords, record)) : RecordCount();
  beginInsertRows({}, row, row);
  FRecords.insert(FRecords.begin() + row, record);
  endInsertRows();
}

void TClientDataSet::Delete(int row) {
  if (row < 0 || row >= RecordCount()) return;
  beginRemoveRows({}, row, row);
  FRecords.erase(FRecords.begin() + row);
  endRemoveRows();
}

void ConfigureLeaderboardGrid(QTableView* grid, TClientDataSet* dataSet) {
  grid->setModel(dataSet);
  // The stock delegate draws a model's text as plain text: names are never markup.
  grid->setItemDelegate(new QStyledItemDelegate(grid));
  grid->setColumnHidden(TClientDataSet::FieldType, true);
  grid->setColumnHidden(TClientDataSet::FieldMillionMinusPM, true);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();

  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(kGridFontPixels);
  grid->setFont(font);
  QFont titleFont = font;
  titleFont.setBold(true);
  grid->horizontalHeader()->setFont(titleFont);
  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

  QPalette palette = grid->palette();
  palette.setColor(QPalette::Base, platform::ColorFromNumber(kGridColor));
  palette.setColor(QPalette::Text, Qt::blue);
  grid->setPalette(palette);
  QPalette titlePalette = grid->horizontalHeader()->palette();
  titlePalette.setColor(QPalette::ButtonText, Qt::blue);
  titlePalette.setColor(QPalette::WindowText, Qt::blue);
  grid->horizontalHeader()->setPalette(titlePalette);

  // Wide enough for a full 40-character name and for the points title.
  const QFontMetrics metrics(font);
  const QFontMetrics titleMetrics(titleFont);
  grid->setColumnWidth(TClientDataSet::FieldFIO,
                       metrics.averageCharWidth() * leaderboard::kNameLength + 8);
  grid->setColumnWidth(TClientDataSet::FieldPlusMinus,
                       titleMetrics.horizontalAdvance(QStringLiteral("Набрано очков")) + 16);
}
