#pragma once
// The window "Поиск в правилах": words typed in "Найти" (Ctrl+F brings the
// focus back to it), the points of the rules holding them listed with the
// words marked; a point chosen (a click, or Enter on the field for the
// first one) shows in the rules panel beside the list.

#include "learning/rulessearch.h"
#include "widgets/textscale.h"

#include <QMdiSubWindow>

#include <memory>

class QLabel;
class QLineEdit;
class QTextBrowser;
class RulesPanel;

inline const QString kRulesSearchTitle = QStringLiteral("Поиск в правилах");

namespace learning {

class RulesSearchWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit RulesSearchWindow(std::shared_ptr<const rules::RulesIndex> index,
                             QWidget* parent = nullptr);
  ~RulesSearchWindow() override;

  void search(const QString& query);
  void openPoint(const QString& key);
  // Follows "Вид → Увеличить/Уменьшить на один пункт".
  void SetFontSize(int points);

  // --- for the tests ---
  QLineEdit* queryField() const { return query_; }
  QTextBrowser* resultView() const { return results_; }
  QLabel* countLabel() const { return count_; }
  RulesPanel* rulesPanel() const { return panel_; }
  const std::vector<learning::RulesHit>& hits() const { return hits_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TextScale textScale_;
  std::shared_ptr<const rules::RulesIndex> index_;
  std::unique_ptr<learning::RulesSearch> search_;
  std::vector<learning::RulesHit> hits_;
  QLineEdit* query_ = nullptr;
  QLabel* count_ = nullptr;
  QTextBrowser* results_ = nullptr;
  RulesPanel* panel_ = nullptr;
};

}  // namespace learning
