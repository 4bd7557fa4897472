#include "widgets/speedbutton.h"

#include "accessibility/focusframe.h"

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  // Tab reaches the button; a click leaves the focus where it was (in the
  // page view, say).
  setFocusPolicy(Qt::TabFocus);
  setIconSize(QSize(20, 20));
}

void SpeedButton::setHint(const QString& hint) {
  const qsizetype bar = hint.indexOf('|');
  const QString shortPart = bar < 0 ? hint : hint.left(bar);
  const QString longPart = bar < 0 ? hint : hint.mid(bar + 1);
  setToolTip(shortPart);
  setStatusTip(longPart);
  // A screen reader says the short hint and offers the long one.
  setAccessibleName(shortPart);
  setAccessibleDescription(longPart);
}

void SpeedButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  accessibility::PaintFocusFrame(*this);
}
