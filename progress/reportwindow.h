#pragma once
// The window "Отчет по ученикам" for the administrator: every learner of the
// installation in a sortable table; a row opens that learner's statistics,
// and the table goes to CSV or PDF.

#include "progress/progresswindows.h"
#include "progress/statistics.h"
#include "widgets/textscale.h"

#include <QMdiSubWindow>

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class ReportTableModel;

inline const QString kReportTitle = QStringLiteral("Отчет по ученикам");

namespace progress {

class ReportWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  using OpenLearner = std::function<void(const progress::ReportRow& row)>;

  ReportWindow(std::vector<progress::ReportRow> rows, OpenLearner openLearner,
               progress::ReportDesk desk = {}, QWidget* parent = nullptr);

  // Follows "Вид → Увеличить/Уменьшить на один пункт"; invokable, as the
  // window lives in a module the program only loads.
  Q_INVOKABLE void setViewFontSize(int points);
  // Opens the learner of the table row (in the order shown).
  void openRow(int row);
  void openCurrent();
  // Ask for a file through the platform and write it; a failure is shown.
  void saveCsv();
  void savePdf();

  // The desk: the rows of the period and group chosen, the selected
  // learner's group, and homework for him or for everyone.
  void applyFilter();
  void setGroupOfCurrent();
  void setHomework();
  // "Задать как задание": the class's hardest questions as homework, for
  // the learner chosen in "Кому" and by the date of "Срок".
  void setHardestAsHomework();
  // "Лист ученика" of the learner chosen in the table, for the period of
  // "Отбор": to a PDF file, or to a printer through the print dialog.
  void saveSheet();
  void printSheet();

  QTableView* table() const { return table_; }
  QCheckBox* periodBox() const { return period_; }
  QDateEdit* fromEdit() const { return from_; }
  QDateEdit* toEdit() const { return to_; }
  QLineEdit* groupFilter() const { return groupFilter_; }
  QPushButton* filterButton() const { return filter_; }
  QLineEdit* groupEdit() const { return groupEdit_; }
  QPushButton* groupButton() const { return groupButton_; }
  QListWidget* attemptList() const { return attempts_; }
  QComboBox* taskLearner() const { return taskLearner_; }
  QComboBox* taskKind() const { return taskKind_; }
  QLineEdit* taskItems() const { return taskItems_; }
  QSpinBox* taskAmount() const { return taskAmount_; }
  QDateEdit* taskDue() const { return taskDue_; }
  QPushButton* taskButton() const { return taskButton_; }
  QListWidget* hardestList() const { return hardestList_; }
  QPushButton* sheetButton() const { return sheetPdf_; }
  QPushButton* printButton() const { return sheetPrint_; }
  QPushButton* hardestButton() const { return hardestButton_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* csvButton() const { return csv_; }
  QPushButton* pdfButton() const { return pdf_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sizeTable();
  void setRows(std::vector<progress::ReportRow> rows);
  void showCurrentLearner();
  void requestPassChances();
  QWidget* buildDesk(QWidget* page);
  // What a desk write of `button` tells when it is over: the failure
  // shown, else the rows read again. The button is off until then.
  progress::DeskDone whenWritten(QPushButton* button);
  // Who a task is for, from "Кому"; false (said) when no learner is chosen.
  bool chooseTaskLearner(desk::Homework& task);
  QWidget* buildHardest(QWidget* page);
  // The sheet of the learner chosen; none (said) when there is none.
  std::optional<desk::Sheet> currentSheet();
  desk::DeskFilter currentFilter() const;
  // The rows in the order the table shows them now.
  std::vector<progress::ReportRow> shownRows() const;
  const progress::ReportRow& rowAt(int shownRow) const;

  TextScale textScale_;
  std::vector<progress::ReportRow> rows_;
  OpenLearner openLearner_;
  progress::ReportDesk desk_;
  std::map<int, double> passChances_;  // by registration, once read
  ReportTableModel* model_ = nullptr;
  QCheckBox* period_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QLineEdit* groupFilter_ = nullptr;
  QPushButton* filter_ = nullptr;
  QLineEdit* groupEdit_ = nullptr;
  QPushButton* groupButton_ = nullptr;
  QListWidget* attempts_ = nullptr;
  QComboBox* taskLearner_ = nullptr;
  QComboBox* taskKind_ = nullptr;
  QLineEdit* taskItems_ = nullptr;
  QSpinBox* taskAmount_ = nullptr;
  QDateEdit* taskDue_ = nullptr;
  QPushButton* taskButton_ = nullptr;
  std::vector<desk::HardestRow> hardest_;
  QListWidget* hardestList_ = nullptr;
  QPushButton* sheetPdf_ = nullptr;
  QPushButton* sheetPrint_ = nullptr;
  QPushButton* hardestButton_ = nullptr;
  QTableView* table_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* csv_ = nullptr;
  QPushButton* pdf_ = nullptr;
};

}  // namespace progress
