#pragma once
// The window "Отчет по ученикам" for the administrator: every learner of the
// installation in a sortable table; a row opens that learner's statistics,
// and the table goes to CSV or PDF.

#include "progress/statistics.h"
#include "widgets/textscale.h"

#include <QMdiSubWindow>

#include <functional>
#include <vector>

class QPushButton;
class QTableView;
class ReportTableModel;

inline const QString kReportTitle = QStringLiteral("Отчет по ученикам");

class TReportWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  using OpenLearner = std::function<void(const progress::ReportRow& row)>;

  TReportWindow(std::vector<progress::ReportRow> rows, OpenLearner openLearner,
                QWidget* parent = nullptr);

  // Follows "Вид → Увеличить/Уменьшить на один пункт"; invokable, as the
  // window lives in a module the program only loads.
  Q_INVOKABLE void setViewFontSize(int points);
  // Opens the learner of the table row (in the order shown).
  void openRow(int row);
  void openCurrent();
  // Ask for a file through the platform and write it; a failure is shown.
  void saveCsv();
  void savePdf();

  QTableView* table() const { return table_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* csvButton() const { return csv_; }
  QPushButton* pdfButton() const { return pdf_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sizeTable();
  // The rows in the order the table shows them now.
  std::vector<progress::ReportRow> shownRows() const;
  const progress::ReportRow& rowAt(int shownRow) const;

  TextScale textScale_;
  std::vector<progress::ReportRow> rows_;
  OpenLearner openLearner_;
  ReportTableModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* csv_ = nullptr;
  QPushButton* pdf_ = nullptr;
};
