#include "widgets/speedbutton.h"

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setIconSize(QSize(20, 20));
}

void SpeedButton::setHint(const QString& hint) {
  const qsizetype bar = hint.indexOf('|');
  const QString shortPart = bar < 0 ? hint : hint.left(bar);
  const QString longPart = bar < 0 ? hint : hint.mid(bar + 1);
  setToolTip(shortPart);
  setStatusTip(longPart);
}
