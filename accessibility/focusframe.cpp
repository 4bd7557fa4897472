#include "accessibility/focusframe.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace accessibility {

void PaintFocusFrame(QWidget& widget) {
  if (!widget.hasFocus()) return;
  QPainter painter(&widget);
  // The highlight colour, two pixels wide, with a white line inside it, so
  // that it stands out on the light bar as on the navy panels.
  const QRectF outer = QRectF(widget.rect()).adjusted(1, 1, -1, -1);
  painter.setPen(QPen(widget.palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(outer);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(outer.adjusted(1.5, 1.5, -1.5, -1.5));
}

}  // namespace accessibility
