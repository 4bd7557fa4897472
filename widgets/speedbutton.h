#pragma once
// A flat button of a button bar with a two-part hint "short|long": the short
// part is the tooltip, the long part goes to the main window's status line.
// A screen reader names the button by the short part and describes it by
// the long one; Tab reaches it and the focus is drawn over it.

#include <QToolButton>

class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(QWidget* parent = nullptr);

  void setHint(const QString& hint);
  QString shortHint() const { return toolTip(); }
  QString longHint() const { return statusTip(); }

  // Free number a form gives its buttons to pick groups of them.
  int Tag = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
