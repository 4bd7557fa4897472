#pragma once
// The window "Сложные вопросы": the questions this installation's learners
// get wrong most often, and the learner's own, each list with a button that
// drills it.

#include "widgets/textscale.h"

#include <QMdiSubWindow>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

inline const QString kHardestTitle = QStringLiteral("Сложные вопросы");

namespace learning {

class HardestWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  // Each list: the ids to drill and the line shown for each.
  struct List {
    QStringList ids;
    QStringList lines;
  };
  using Drill = std::function<void(const QStringList& ids, const QString& caption)>;
  HardestWindow(List everyone, List own, Drill drill, QWidget* parent = nullptr);
  // Follows "Вид → Увеличить/Уменьшить на один пункт".
  void SetFontSize(int points);

  // --- for the tests ---
  QPushButton* everyoneButton() const { return everyoneButton_; }
  QPushButton* ownButton() const { return ownButton_; }
  QListWidget* everyoneList() const { return everyoneList_; }
  QListWidget* ownList() const { return ownList_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildColumn(const QString& heading, const List& list, const QString& button,
                       QListWidget** shown, QPushButton** drill);

  TextScale textScale_;
  List everyone_;
  List own_;
  Drill drill_;
  QListWidget* everyoneList_ = nullptr;
  QListWidget* ownList_ = nullptr;
  QPushButton* everyoneButton_ = nullptr;
  QPushButton* ownButton_ = nullptr;
};

}  // namespace learning
