#pragma once
// The window "Поиск по вопросам": words typed, the questions holding them
// listed with the words marked; Enter (or a double click) opens the
// question in the "Билеты ПДД" window.

#include "learning/searchindex.h"
#include "tickets/ticketbank.h"
#include "widgets/textscale.h"

#include <QMdiSubWindow>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;

inline const QString kSearchTitle = QStringLiteral("Поиск по вопросам");

namespace learning {

class SearchWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  using Opener = std::function<void(const QString& questionId)>;
  SearchWindow(tickets::TicketBank bank, Opener open, QWidget* parent = nullptr);
  ~SearchWindow() override;

  // Lists the questions holding every word of `query`.
  void search(const QString& query);
  // Opens the result in `row`.
  void openResult(int row);
  // Follows "Вид → Увеличить/Уменьшить на один пункт".
  void SetFontSize(int points);

  // --- for the tests ---
  QLineEdit* queryField() const { return query_; }
  QListView* resultList() const { return results_; }
  QStandardItemModel* resultModel() const { return model_; }
  QLabel* countLabel() const { return count_; }
  // "Возможно, вы искали: …", shown when nothing is found; a press searches it.
  QPushButton* suggestionButton() const { return suggestion_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString resultHtml(const tickets::TicketQuestion& question, const QString& query);

  void applyTextScale();

  TextScale textScale_;
  tickets::TicketBank bank_;
  std::unique_ptr<learning::SearchIndex> index_;
  Opener open_;
  QLineEdit* query_ = nullptr;
  QListView* results_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* suggestion_ = nullptr;
  QString suggested_;
};

}  // namespace learning
