/*
 * Shows the learners' report as a sortable table, with filters, exam attempts, homework and the
 * class's hardest questions below it. rows_ holds the report, and ReportTableModel keeps a
 * reference to it with its own sort order and a count of rows handed to the view. Actions on one
 * learner take the table's current row and reach its ReportRow through rowAt(). Reading and
 * writing go through the functions in desk_. After a successful write the callback of
 * whenWritten() runs applyFilter(), and setRows() then replaces rows and model together.
 */
#include "progress/reportwindow.h"

#include "platform/errorhandler.h"
#include "platform/platform.h"
#include "progress/reportexport.h"
#include "widgets/glyphs.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Gives the raw value behind a cell, so that 9 sorts before 10 and dates sort by time, not by
// their text. The cases follow the column order of ReportHeader().
QVariant SortValue(const progress::ReportRow& row, int column) {
  switch (column) {
    case 0:
      return row.number;
    case 1:
      return row.name;
    case 2:
      return row.questionsSeen;
    case 3:
      // No answers sorts below a real share of 0.
      return row.answered ? row.shareRight() : -1.0;
    case 4:
      // Passed exams decide, taken ones break ties: 2 of 3 gives 20003 and 1 of 9 gives 10009.
      // This holds while fewer than 10000 were taken.
      return row.examsPassed * 10000 + row.examsTaken;
    case 5:
      // A learner without activity sorts as the start of 1970, ahead of later dates.
      return row.lastActivity.isValid() ? row.lastActivity.toMSecsSinceEpoch() : qint64(0);
    case 6:
      return row.weakestTopic;
    case 7:
      return row.desk.group;
    case 8:
      // An unknown chance sorts below a chance of 0.
      return row.desk.passChance ? *row.desk.passChance : -1.0;
    case 9:
      return row.desk.reviewsDue;
    case 10:
      // Late tasks weigh most, then open ones, then done ones: 1 late, 2 open and 5 done give
      // 10205. The parts stay apart while open and done are each below 100.
      return row.desk.tally.late * 10000 + row.desk.tally.open * 100 + row.desk.tally.done;
    default:
      // The last column, the latest exam; learners without one come first in ascending order.
      return row.desk.lastExam() ? row.desk.lastExam()->end.toMSecsSinceEpoch() : qint64(0);
  }
}

// Negative, zero or positive as `a` sorts before, with or after `b`; text
// as the desktop's language sorts it.
int Compare(const QVariant& a, const QVariant& b) {
  if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
    return QString::localeAwareCompare(a.toString(), b.toString());
  const QPartialOrdering order = QVariant::compare(a, b);
  // Values that cannot be ordered count as equal, which leaves them in the order the stable sort
  // found them.
  return order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
}

}  // namespace

// The rows in the order of the column sorted by (equal values in the order
// the report gave them), handed to the view a batch at a time as the exam
// history is: a screen reader that reads the whole window reads the first
// learners, not every cell of a big class.
class ReportTableModel : public QAbstractTableModel {
 public:
  static constexpr int kRowsPerBatch = 25;

  explicit ReportTableModel(const std::vector<progress::ReportRow>& rows, QObject* parent)
      : QAbstractTableModel(parent),
        rows_(rows),
        header_(progress::ReportHeader()),
        order_(rows.size()),
        shown_(std::min(static_cast<int>(rows.size()), kRowsPerBatch)) {
    // Starts in the report's own order. The cell texts are made once here, so data() is just a
    // lookup. The model refers to the caller's vector without copying it, so the vector must
    // outlive the model and keep its size.
    std::iota(order_.begin(), order_.end(), 0);
    for (const progress::ReportRow& row : rows_) cells_.push_back(progress::ReportCells(row));
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A table has no child rows, hence 0 under a valid parent. Otherwise this is the number handed
    // out so far; count() gives the whole.
    return parent.isValid() ? 0 : shown_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    // The view's row number goes through order_ to find the report row; cells_ itself is never
    // reordered.
    return cells_[order_[static_cast<size_t>(index.row())]].value(index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return header_.value(section);
  }

  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && shown_ < count();
  }
  void fetchMore(const QModelIndex& parent) override {
    // With 60 learners the view has 25 rows, then 50, then 60, after which canFetchMore() is
    // false.
    if (canFetchMore(parent)) showUpTo(std::min(count(), shown_ + kRowsPerBatch));
  }

  // Sorts every row, handed out or not; a selected row stays selected,
  // handed out if sorting moved it further down.
  void sort(int column, Qt::SortOrder order) override {
    std::vector<int> sorted(rows_.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
      const int c = Compare(SortValue(rows_[static_cast<size_t>(a)], column),
                            SortValue(rows_[static_cast<size_t>(b)], column));
      // Descending order turns the comparison round instead of reversing the result, so equal rows
      // keep the report's order in both directions.
      return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // The inverse of sorted: for each report row, its new table row. When sorted is {2, 0, 1},
    // position is {1, 2, 0}.
    std::vector<int> position(rows_.size());
    for (size_t i = 0; i < sorted.size(); ++i) position[static_cast<size_t>(sorted[i])] = int(i);
    const auto newRow = [&](const QModelIndex& index) {
      return position[static_cast<size_t>(order_[static_cast<size_t>(index.row())])];
    };
    // A persistent index must point at a row that has been handed out. If the selected row moves
    // to 40 while 25 are shown, 41 rows are needed.
    int needed = shown_;
    for (const QModelIndex& index : persistentIndexList())
      needed = std::max(needed, newRow(index) + 1);
    // Before the layout change, because an insertion of rows may not be announced in the middle of
    // one. The added rows appear in the old order until order_ is replaced below.
    showUpTo(needed);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Listed again, since receivers of the signal may have taken persistent indexes of their own.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before) after << this->index(newRow(index), index.column());
    // Only now: newRow() reads the old order_ to learn which report row each index stood for.
    order_ = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

  int count() const { return static_cast<int>(rows_.size()); }
  // The rows' figures changed in place (the chance of passing came).
  void refreshCells() {
    // order_ is left alone, so rows do not move under the user when figures arrive.
    for (size_t i = 0; i < rows_.size(); ++i) cells_[i] = progress::ReportCells(rows_[i]);
    // With no rows there is no valid corner cell to report.
    if (shown_ > 0) emit dataChanged(index(0, 0), index(shown_ - 1, columnCount() - 1));
  }
  // The report row a table row shows, handed out or not.
  const progress::ReportRow& rowAt(int row) const {
    return rows_[static_cast<size_t>(order_[static_cast<size_t>(row)])];
  }
  const QStringList& cellsAt(int row) const {
    return cells_[static_cast<size_t>(order_[static_cast<size_t>(row)])];
  }

 private:
  void showUpTo(int rows) {
    // The count only grows; a smaller number is ignored.
    if (rows <= shown_) return;
    // The last row is inclusive: going from 25 to 50 announces rows 25 to 49.
    beginInsertRows({}, shown_, rows - 1);
    shown_ = rows;
    endInsertRows();
  }

  const std::vector<progress::ReportRow>& rows_;  // the window's
  const QStringList header_;
  std::vector<QStringList> cells_;  // the text of each of rows_
  std::vector<int> order_;          // index into rows_ of each table row
  int shown_ = 0;                   // table rows handed out so far
};

progress::ReportWindow::ReportWindow(std::vector<progress::ReportRow> rows, OpenLearner openLearner,
                                     progress::ReportDesk desk, QWidget* parent)
    : QMdiSubWindow(parent),
      rows_(std::move(rows)),
      openLearner_(std::move(openLearner)),
      desk_(std::move(desk)) {
  setWindowTitle(kReportTitle);
  setAccessibleName(kReportTitle);
  setWindowIcon(WindowIcon());
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);

  // Built on the member rows_, not on the parameter, which has been moved from by now.
  model_ = new ReportTableModel(rows_, this);
  table_ = new QTableView(page);
  table_->setAccessibleName(QStringLiteral("Ученики"));
  // The table hands out its rows a batch at a time; the whole count is here.
  table_->setAccessibleDescription(QStringLiteral("Всего учеников: %1").arg(rows_.size()));
  table_->setModel(model_);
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
  // Opens sorted by the learner's number.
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
  sheetPdf_ = new QPushButton(QStringLiteral("Лист ученика в PDF…"), page);
  sheetPrint_ = new QPushButton(QStringLiteral("Печать листа ученика…"), page);
  for (QPushButton* button : {open_, csv_, pdf_, sheetPdf_, sheetPrint_}) {
    button->setAccessibleName(button->text());
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  connect(open_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::openCurrent));
  connect(csv_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::saveCsv));
  connect(pdf_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::savePdf));
  connect(sheetPdf_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::saveSheet));
  connect(sheetPrint_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::printSheet));
  column->addLayout(buttons);
  // buildDesk() enables or disables the two sheet buttons, so they have to exist before it.
  column->addWidget(buildDesk(page));
  column->addWidget(buildHardest(page));
  // Its callback refreshes model_ and measures table_, so both are made before the request goes
  // out.
  requestPassChances();
  // The connection is to this selection model alone; setRows() gets a new one from the view and
  // has to connect again.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { showCurrentLearner(); });
  setWidget(page);
  textScale_.add(page, 1.15);
  resize(1000, 700);
  // A hidden window has its resize event only when shown.
  textScale_.apply(width());
  // Called whatever apply() returned, as the columns have no widths of their own yet.
  sizeTable();
}

void progress::ReportWindow::setViewFontSize(int points) {
  textScale_.setViewFontSize(points);
  // Row height and column widths are computed from the font, so they are redone when it changes.
  sizeTable();
}

void progress::ReportWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  // Measuring goes through every cell of the report, so it is done only when apply() returns true,
  // not at each step of a resize.
  if (textScale_.apply(width())) sizeTable();
}

void progress::ReportWindow::sizeTable() {
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  // Wide enough for every row's text, handed out yet or not, measured by
  // the font alone; the header leaves room for the sort mark.
  const QFontMetrics metrics = table_->fontMetrics();
  QHeaderView* columns = table_->horizontalHeader();
  for (int c = 0; c < model_->columnCount(); ++c) {
    // The first 16 pixels are the sort mark's room, the 16 added below are padding. A title of 90
    // pixels counts as 106; if the widest cell has 120, the column becomes 136.
    int widest = columns->fontMetrics().horizontalAdvance(
                     model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
                 16;
    for (int r = 0; r < model_->count(); ++r)
      widest = std::max(widest, metrics.horizontalAdvance(model_->cellsAt(r).value(c)));
    columns->resizeSection(c, widest + 16);
  }
}

const progress::ReportRow& progress::ReportWindow::rowAt(int shownRow) const {
  return model_->rowAt(shownRow);
}

// Goes up to count(), not rowCount(), so exports hold all learners in the table's present order,
// including those the view has not fetched.
std::vector<progress::ReportRow> progress::ReportWindow::shownRows() const {
  std::vector<progress::ReportRow> shown;
  for (int r = 0; r < model_->count(); ++r) shown.push_back(rowAt(r));
  return shown;
}

void progress::ReportWindow::openRow(int row) {
  // Without a current row the index is invalid and its row is -1, so this check covers "nothing
  // chosen" for openCurrent() as well.
  if (row < 0 || row >= model_->count() || !openLearner_) return;
  openLearner_(rowAt(row));
}

void progress::ReportWindow::openCurrent() { openRow(table_->currentIndex().row()); }

void progress::ReportWindow::saveCsv() {
  const auto path = platform::current().chooseSaveFile(
      this, QStringLiteral("Сохранить отчет в CSV"), QStringLiteral("Отчет по ученикам.csv"),
      QStringLiteral("CSV (*.csv)"));
  if (path) progress::WriteReportCsv(shownRows(), *path);
}

void progress::ReportWindow::savePdf() {
  const auto path = platform::current().chooseSaveFile(
      this, QStringLiteral("Сохранить отчет в PDF"), QStringLiteral("Отчет по ученикам.pdf"),
      QStringLiteral("PDF (*.pdf)"));
  // The moment printed in the heading is read after the dialog closes, when the file is written.
  if (path) progress::WriteReportPdf(shownRows(), platform::current().localTime(), *path);
}

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

QDateEdit* DateEdit(QWidget* parent, const QDate& date, const QString& name) {
  auto* edit = new QDateEdit(date, parent);
  edit->setDisplayFormat(kDateFormat);
  edit->setCalendarPopup(true);
  edit->setAccessibleName(name);
  return edit;
}

}  // namespace

QWidget* progress::ReportWindow::buildDesk(QWidget* page) {
  const QDate today = platform::current().localTime().date();
  auto* desk = new QWidget(page);
  auto* row = new QHBoxLayout(desk);
  row->setContentsMargins(0, 0, 0, 0);

  auto* filters = new QGroupBox(QStringLiteral("Отбор"), desk);
  auto* filterForm = new QFormLayout(filters);
  period_ = new QCheckBox(QStringLiteral("За период"), filters);
  period_->setAccessibleName(period_->text());
  // Both dates are filled in from the start, but currentFilter() reads them only while the box is
  // ticked.
  from_ = DateEdit(filters, today.addMonths(-1), QStringLiteral("Период с"));
  to_ = DateEdit(filters, today, QStringLiteral("Период по"));
  auto* span = new QHBoxLayout();
  span->addWidget(period_);
  span->addWidget(from_);
  span->addWidget(to_);
  filterForm->addRow(span);
  groupFilter_ = new QLineEdit(filters);
  groupFilter_->setAccessibleName(QStringLiteral("Группа для отбора"));
  groupFilter_->setPlaceholderText(QStringLiteral("все группы"));
  filterForm->addRow(QStringLiteral("Группа"), groupFilter_);
  filter_ = new QPushButton(QStringLiteral("Показать"), filters);
  filter_->setAccessibleName(QStringLiteral("Показать отобранных"));
  filterForm->addRow(filter_);
  groupEdit_ = new QLineEdit(filters);
  groupEdit_->setAccessibleName(QStringLiteral("Группа ученика"));
  groupButton_ = new QPushButton(QStringLiteral("Задать группу"), filters);
  groupButton_->setAccessibleName(groupButton_->text());
  auto* group = new QHBoxLayout();
  group->addWidget(groupEdit_, 1);
  group->addWidget(groupButton_);
  filterForm->addRow(QStringLiteral("Группа ученика"), group);
  row->addWidget(filters, 1);

  auto* history = new QGroupBox(QStringLiteral("Попытки экзамена"), desk);
  auto* historyColumn = new QVBoxLayout(history);
  attempts_ = new QListWidget(history);
  attempts_->setAccessibleName(QStringLiteral("Попытки экзамена"));
  historyColumn->addWidget(attempts_);
  row->addWidget(history, 1);

  auto* tasks = new QGroupBox(QStringLiteral("Задания"), desk);
  auto* taskForm = new QFormLayout(tasks);
  taskLearner_ = new QComboBox(tasks);
  // The order matters: chooseTaskLearner() takes index 0 as the chosen learner and the other entry
  // as everyone.
  taskLearner_->addItems({QStringLiteral("Выбранному ученику"), QStringLiteral("Всем ученикам")});
  taskLearner_->setAccessibleName(QStringLiteral("Кому"));
  taskForm->addRow(QStringLiteral("Кому"), taskLearner_);
  taskKind_ = new QComboBox(tasks);
  // Each entry carries its kind as data, so setHomework() depends neither on the wording nor on
  // the order of the list.
  taskKind_->addItem(QStringLiteral("Билеты"), static_cast<int>(desk::TaskKind::Tickets));
  taskKind_->addItem(QStringLiteral("Темы"), static_cast<int>(desk::TaskKind::Topics));
  taskKind_->addItem(QStringLiteral("Сдать экзамены"), static_cast<int>(desk::TaskKind::Exams));
  taskKind_->addItem(QStringLiteral("Повторение"), static_cast<int>(desk::TaskKind::Review));
  taskKind_->setAccessibleName(QStringLiteral("Задание"));
  taskForm->addRow(QStringLiteral("Задание"), taskKind_);
  taskItems_ = new QLineEdit(tasks);
  taskItems_->setAccessibleName(QStringLiteral("Номера билетов или темы через «;»"));
  taskItems_->setPlaceholderText(QStringLiteral("3, 7 или Знаки; Разметка"));
  taskForm->addRow(QStringLiteral("Что"), taskItems_);
  taskAmount_ = new QSpinBox(tasks);
  // Used for exam tasks alone; setHomework() stores 0 for the other kinds.
  taskAmount_->setRange(1, 50);
  taskAmount_->setAccessibleName(QStringLiteral("Сколько экзаменов сдать"));
  taskForm->addRow(QStringLiteral("Экзаменов"), taskAmount_);
  taskDue_ = DateEdit(tasks, today.addDays(7), QStringLiteral("Срок"));
  taskForm->addRow(QStringLiteral("Срок"), taskDue_);
  taskButton_ = new QPushButton(QStringLiteral("Задать задание"), tasks);
  taskButton_->setAccessibleName(taskButton_->text());
  taskForm->addRow(taskButton_);
  row->addWidget(tasks, 1);

  connect(filter_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::applyFilter));
  connect(groupButton_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::setGroupOfCurrent));
  connect(taskButton_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::setHomework));
  // Without the program's side (a bare window) the desk only shows.
  for (QWidget* w : {static_cast<QWidget*>(filters), static_cast<QWidget*>(tasks)})
    w->setEnabled(static_cast<bool>(desk_.rows));
  // The sheet needs its own function of the desk and may be available when the filters are not, or
  // the other way round.
  sheetPdf_->setEnabled(static_cast<bool>(desk_.sheet));
  sheetPrint_->setEnabled(static_cast<bool>(desk_.sheet));
  return desk;
}

void progress::ReportWindow::setRows(std::vector<progress::ReportRow> rows) {
  // The learner chosen stays chosen when the new rows hold him (a write
  // of the desk reads them again).
  const int current = table_->currentIndex().row();
  // Remembered by the learner's id, because the row number means nothing after another filter or
  // sort. The range check also covers -1, no current row.
  const std::optional<int> chosen = current >= 0 && current < model_->count()
                                        ? std::optional(rowAt(current).learner)
                                        : std::nullopt;
  // The model keeps a reference to the rows: it goes first. The view
  // leaves each selection model it made to its caller.
  QItemSelectionModel* selection = table_->selectionModel();
  // The view must let go of the old model before it is deleted.
  table_->setModel(nullptr);
  delete selection;
  delete model_;
  // By now no model refers to rows_, so its contents can be replaced.
  rows_ = std::move(rows);
  model_ = new ReportTableModel(rows_, this);
  // Setting a null model gave the view another selection model; it is fetched here and deleted
  // once the new model has brought its own.
  selection = table_->selectionModel();
  table_->setModel(model_);
  delete selection;
  table_->setAccessibleDescription(QStringLiteral("Всего учеников: %1").arg(rows_.size()));
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { showCurrentLearner(); });
  // Sorting returns to the learner's number, whatever column was chosen before. It comes before
  // the search below, which needs the final row positions.
  table_->sortByColumn(0, Qt::AscendingOrder);
  for (int r = 0; chosen && r < model_->count(); ++r)
    if (rowAt(r).learner == *chosen) {
      while (model_->rowCount() <= r && model_->canFetchMore({})) model_->fetchMore({});
      // index() is valid just for rows handed out, hence the fetching before it. For row 60 of 80
      // learners the count goes from 25 to 50 to 75.
      table_->setCurrentIndex(model_->index(r, 0));
      break;
    }
  sizeTable();
  // Called directly as well: when the chosen learner is not among the new rows, no current row is
  // set, and the panel would go on showing his attempts.
  showCurrentLearner();
}

desk::DeskFilter progress::ReportWindow::currentFilter() const {
  desk::DeskFilter filter;
  // Unticked, the period keeps its default value. The learner's sheet uses the same period through
  // currentFilter().
  if (period_->isChecked()) filter.period = {from_->date(), to_->date()};
  filter.group = groupFilter_->text();
  return filter;
}

void progress::ReportWindow::applyFilter() {
  if (!desk_.rows) return;
  // The rows are read anew by the desk, while the chances come from passChances_, kept from the
  // request made at opening. A learner missing there keeps what the new row brought.
  std::vector<progress::ReportRow> rows = desk_.rows(currentFilter());
  // The chance of passing is the same whatever the period and the group.
  for (progress::ReportRow& row : rows)
    if (const auto chance = passChances_.find(row.learner); chance != passChances_.end())
      row.desk.passChance = chance->second;
  setRows(std::move(rows));
}

void progress::ReportWindow::requestPassChances() {
  // Called once, from the constructor, for the rows the window opened with.
  if (!desk_.passChances || rows_.empty()) return;
  std::vector<int> learners;
  for (const progress::ReportRow& row : rows_) learners.push_back(row.learner);
  desk_.passChances(learners, this, [this](std::map<int, double> chances) {
    passChances_ = std::move(chances);
    // The filter may have replaced rows_ since the request, so the answer is matched by learner
    // and not by position. Rows without an answer are left as they are.
    for (progress::ReportRow& row : rows_)
      if (const auto chance = passChances_.find(row.learner); chance != passChances_.end())
        row.desk.passChance = chance->second;
    model_->refreshCells();
    sizeTable();
  });
}

void progress::ReportWindow::showCurrentLearner() {
  // Cleared first, so the list does not keep the last learner's attempts when no row is current.
  attempts_->clear();
  const int row = table_->currentIndex().row();
  if (row < 0 || row >= model_->count()) {
    groupEdit_->clear();
    return;
  }
  const progress::ReportRow& learner = rowAt(row);
  groupEdit_->setText(learner.desk.group);
  for (const desk::ExamAttempt& attempt : learner.desk.attempts)
    attempts_->addItem(desk::AttemptLine(attempt));
  // An explicit line instead of an empty list, which could look as if nothing had loaded.
  if (learner.desk.attempts.empty()) attempts_->addItem(QStringLiteral("Экзаменов нет"));
}

progress::DeskDone progress::ReportWindow::whenWritten(QPushButton* button) {
  // One write of a button at a time: a classroom server answers later.
  button->setEnabled(false);
  // The answer may come after the window is closed. The button is a child of the window's page, so
  // the check of self covers it too.
  QPointer<progress::ReportWindow> self(this);
  return [self, button](const QString& failure) {
    if (!self) return;  // the window has gone meanwhile
    platform::RunGuarded([&] {
      // Enabled again on success and on failure, so a failed write can be repeated. After a
      // failure the rows are not reread and the fields keep what was typed.
      button->setEnabled(true);
      if (!failure.isEmpty()) {
        platform::showMessage(kReportTitle, QStringLiteral("Не записано: ") + failure);
        return;
      }
      // Reads the rows again with the present filter, so the table shows what was just written.
      self->applyFilter();
    });
  };
}

void progress::ReportWindow::setGroupOfCurrent() {
  const int row = table_->currentIndex().row();
  if (!desk_.setGroup || row < 0 || row >= model_->count()) return;
  // whenWritten() disables the button as soon as it is called, so it is used only after the checks
  // have passed and a write really follows.
  desk_.setGroup(rowAt(row).learner, groupEdit_->text(), whenWritten(groupButton_));
}

void progress::ReportWindow::setHomework() {
  // Each return below comes before whenWritten() is called; a return after it would leave the
  // button disabled with no answer on the way.
  if (!desk_.addHomework) return;
  desk::Homework task;
  task.kind = static_cast<desk::TaskKind>(taskKind_->currentData().toInt());
  // The kind and the learner are settled before the items, so a missing choice in the table is
  // reported first.
  if (!chooseTaskLearner(task)) return;
  if (task.kind == desk::TaskKind::Tickets) {
    // No value means the text was not accepted as ticket numbers; nothing is then sent.
    const auto tickets = desk::ParseTickets(taskItems_->text(), progress::kTicketCount);
    if (!tickets) {
      platform::showMessage(kReportTitle,
                            QStringLiteral("Укажите номера билетов от 1 до %1 через запятую.")
                                .arg(progress::kTicketCount));
      return;
    }
    task.items = *tickets;
  } else if (task.kind == desk::TaskKind::Topics) {
    // Each topic as the bank spells it: a mistyped one would be a task
    // with nothing to do.
    const QStringList known = desk_.topics ? desk_.topics() : QStringList();
    QStringList unknown;
    // With "Знаки" among the topics, "знаки; Знаки;" gives the single item "Знаки": blanks are
    // trimmed, case is ignored, empty parts are skipped and a repeat is dropped.
    for (const QString& typed : taskItems_->text().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      if (typed.trimmed().isEmpty()) continue;
      const auto found = std::find_if(known.begin(), known.end(), [&](const QString& topic) {
        return topic.compare(typed.trimmed(), Qt::CaseInsensitive) == 0;
      });
      if (found == known.end())
        unknown << typed.trimmed();
      else if (!task.items.contains(*found))
        task.items << *found;
    }
    // One unknown topic refuses the whole task, and the message names all the unknown ones at
    // once. A text with no topic in it is refused too.
    if (!unknown.isEmpty() || task.items.isEmpty()) {
      platform::showMessage(
          kReportTitle,
          unknown.isEmpty()
              ? QStringLiteral("Укажите темы через «;».")
              : QStringLiteral("Таких тем в билетах нет: %1.").arg(unknown.join(u"; ")));
      return;
    }
  }
  task.amount = task.kind == desk::TaskKind::Exams ? taskAmount_->value() : 0;
  // The moment of setting is stored in UTC, while the due day stays a plain date without a time
  // zone.
  task.setAt = platform::current().localTime().toUTC();
  task.due = taskDue_->date();
  desk_.addHomework(task, whenWritten(taskButton_));
}

bool progress::ReportWindow::chooseTaskLearner(desk::Homework& task) {
  // The task keeps its default learner.
  if (taskLearner_->currentIndex() != 0) return true;  // everyone
  const int row = table_->currentIndex().row();
  if (row < 0 || row >= model_->count()) {
    platform::showMessage(kReportTitle, QStringLiteral("Выберите ученика в таблице."));
    // The message has been shown already, so callers just return.
    return false;
  }
  task.learner = rowAt(row).learner;
  return true;
}

QWidget* progress::ReportWindow::buildHardest(QWidget* page) {
  auto* box = new QGroupBox(QStringLiteral("Сложные вопросы класса"), page);
  auto* row = new QHBoxLayout(box);
  hardestList_ = new QListWidget(box);
  hardestList_->setAccessibleName(QStringLiteral("Сложные вопросы класса"));
  // Read once, when the window is built, and kept: setHardestAsHomework() sets the same questions
  // the list shows, even after a filter has changed the table.
  if (desk_.hardest) hardest_ = desk_.hardest();
  for (const desk::HardestRow& hard : hardest_) hardestList_->addItem(desk::HardestLine(hard));
  if (hardest_.empty())
    hardestList_->addItem(QStringLiteral("Вопросов, на которые часто отвечают неверно, пока нет."));
  row->addWidget(hardestList_, 1);
  hardestButton_ = new QPushButton(QStringLiteral("Задать как задание"), box);
  hardestButton_->setAccessibleName(QStringLiteral("Задать сложные вопросы как задание"));
  // Needs both questions to set and a way to write the task.
  hardestButton_->setEnabled(!hardest_.empty() && desk_.addHomework);
  connect(hardestButton_, &QPushButton::clicked, this,
          platform::Guard(this, &progress::ReportWindow::setHardestAsHomework));
  row->addWidget(hardestButton_, 0, Qt::AlignTop);
  return box;
}

void progress::ReportWindow::setHardestAsHomework() {
  if (!desk_.addHomework || hardest_.empty()) return;
  desk::Homework task;
  task.kind = desk::TaskKind::Questions;
  // Learner and due date come from the controls in the homework box, though this button stands
  // outside it.
  if (!chooseTaskLearner(task)) return;
  for (const desk::HardestRow& hard : hardest_) task.items << hard.question;
  task.setAt = platform::current().localTime().toUTC();
  task.due = taskDue_->date();
  // This button has its own lock, apart from the homework button's.
  desk_.addHomework(task, whenWritten(hardestButton_));
}

// Gives the sheet of the current row's learner for both saving and printing. Nothing comes back
// when the desk has no sheets, when no learner is chosen (after a message) or when the desk
// returns none; callers then stop.
std::optional<desk::Sheet> progress::ReportWindow::currentSheet() {
  const int row = table_->currentIndex().row();
  if (!desk_.sheet) return std::nullopt;
  if (row < 0 || row >= model_->count()) {
    platform::showMessage(kReportTitle, QStringLiteral("Выберите ученика в таблице."));
    return std::nullopt;
  }
  const int learner = rowAt(row).learner;
  // Only the period of the filter is passed on; the group plays no part for a single learner.
  std::optional<desk::Sheet> sheet = desk_.sheet(learner, currentFilter().period);
  if (sheet)
    if (const auto chance = passChances_.find(learner); chance != passChances_.end())
      sheet->passChance = chance->second;
  return sheet;
}

void progress::ReportWindow::saveSheet() {
  // Read before the dialog opens, because the proposed file name is made from the sheet.
  const std::optional<desk::Sheet> sheet = currentSheet();
  if (!sheet) return;
  const auto path = platform::current().chooseSaveFile(
      this, QStringLiteral("Сохранить лист ученика"), desk::SheetFileName(*sheet),
      QStringLiteral("PDF (*.pdf)"));
  if (path) desk::WriteSheetPdf(*sheet, *path);
}

void progress::ReportWindow::printSheet() {
  const std::optional<desk::Sheet> sheet = currentSheet();
  if (!sheet) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Лист ученика — ") + sheet->name);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Печать листа ученика"));
  // A cancelled dialog ends here, before anything goes to the printer.
  if (platform::current().showModal(dialog) != QDialog::Accepted) return;
  // A result of 0 is taken as nothing printed and reported to the user.
  if (desk::PaintSheet(printer, *sheet) == 0)
    platform::showMessage(kReportTitle,
                          QStringLiteral("Лист ученика не напечатан: принтер недоступен."));
}
