#include "progress/reportwindow.h"

#include "platform/errorhandler.h"
#include "platform/platform.h"
#include "progress/reportexport.h"
#include "widgets/glyphs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each column sorts by the value behind its text.
constexpr int kSortRole = Qt::UserRole + 1;
// Which of rows_ a table row shows.
constexpr int kIndexRole = Qt::UserRole + 2;

QVariant SortValue(const progress::ReportRow& row, int column) {
  switch (column) {
    case 0:
      return row.number;
    case 1:
      return row.name;
    case 2:
      return row.questionsSeen;
    case 3:
      return row.answered ? row.shareRight() : -1.0;
    case 4:
      return row.examsPassed * 10000 + row.examsTaken;
    case 5:
      return row.lastActivity.isValid() ? row.lastActivity.toMSecsSinceEpoch() : qint64(0);
    default:
      return row.weakestTopic;
  }
}

}  // namespace

TReportWindow::TReportWindow(std::vector<progress::ReportRow> rows, OpenLearner openLearner,
                             QWidget* parent)
    : QMdiSubWindow(parent), rows_(std::move(rows)), openLearner_(std::move(openLearner)) {
  setWindowTitle(kReportTitle);
  setAccessibleName(kReportTitle);
  setWindowIcon(WindowIcon());
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);

  model_ = new QStandardItemModel(this);
  sorted_ = new QSortFilterProxyModel(this);
  sorted_->setSourceModel(model_);
  sorted_->setSortRole(kSortRole);
  sorted_->setSortLocaleAware(true);
  table_ = new QTableView(page);
  table_->setAccessibleName(QStringLiteral("Ученики"));
  table_->setModel(sorted_);
  table_->setSortingEnabled(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  // Rows of one height, which follows the text as it grows with the
  // window: no row is measured.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setWordWrap(false);
  fillModel();
  table_->sortByColumn(0, Qt::AscendingOrder);
  // Enter and a double click open the learner.
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
    platform::RunGuarded([this, index] { openRow(index.row()); });
  });
  column->addWidget(table_, 1);
  if (rows_.empty()) {
    // No one registered yet (the administrator is not a row).
    auto* none = new QLabel(QStringLiteral("Учеников пока нет."), page);
    none->setAccessibleName(none->text());
    column->insertWidget(0, none);
  }

  auto* buttons = new QHBoxLayout();
  open_ = new QPushButton(QStringLiteral("Открыть статистику"), page);
  csv_ = new QPushButton(QStringLiteral("Сохранить в CSV…"), page);
  pdf_ = new QPushButton(QStringLiteral("Сохранить в PDF…"), page);
  for (QPushButton* button : {open_, csv_, pdf_}) {
    button->setAccessibleName(button->text());
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  connect(open_, &QPushButton::clicked, this, platform::Guard(this, &TReportWindow::openCurrent));
  connect(csv_, &QPushButton::clicked, this, platform::Guard(this, &TReportWindow::saveCsv));
  connect(pdf_, &QPushButton::clicked, this, platform::Guard(this, &TReportWindow::savePdf));
  column->addLayout(buttons);
  setWidget(page);
  textScale_.add(page, 1.15);
  resize(900, 500);
  // A hidden window has its resize event only when shown.
  textScale_.apply(width());
  sizeTable();
}

void TReportWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  if (textScale_.apply(width())) sizeTable();
}

void TReportWindow::sizeTable() {
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  table_->resizeColumnsToContents();
}

void TReportWindow::fillModel() {
  model_->setHorizontalHeaderLabels(progress::ReportHeader());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const QStringList cells = progress::ReportCells(rows_[i]);
    QList<QStandardItem*> items;
    for (int c = 0; c < cells.size(); ++c) {
      // Item text is plain text: a name is never read as markup.
      auto* item = new QStandardItem(cells.at(c));
      item->setData(SortValue(rows_[i], c), kSortRole);
      item->setData(static_cast<int>(i), kIndexRole);
      items << item;
    }
    model_->appendRow(items);
  }
}

const progress::ReportRow& TReportWindow::rowAt(int shownRow) const {
  const int index = sorted_->index(shownRow, 0).data(kIndexRole).toInt();
  return rows_.at(static_cast<size_t>(index));
}

std::vector<progress::ReportRow> TReportWindow::shownRows() const {
  std::vector<progress::ReportRow> shown;
  for (int r = 0; r < sorted_->rowCount(); ++r) shown.push_back(rowAt(r));
  return shown;
}

void TReportWindow::openRow(int row) {
  if (row < 0 || row >= sorted_->rowCount() || !openLearner_) return;
  openLearner_(rowAt(row));
}

void TReportWindow::openCurrent() { openRow(table_->currentIndex().row()); }

void TReportWindow::saveCsv() {
  const auto path = platform::current().chooseSaveFile(
      this, QStringLiteral("Сохранить отчет в CSV"), QStringLiteral("Отчет по ученикам.csv"),
      QStringLiteral("CSV (*.csv)"));
  if (path) progress::WriteReportCsv(shownRows(), *path);
}

void TReportWindow::savePdf() {
  const auto path = platform::current().chooseSaveFile(
      this, QStringLiteral("Сохранить отчет в PDF"), QStringLiteral("Отчет по ученикам.pdf"),
      QStringLiteral("PDF (*.pdf)"));
  if (path) progress::WriteReportPdf(shownRows(), platform::current().localTime(), *path);
}
