#include "platform/colors.h"

#include <QApplication>
#include <QWidget>

namespace platform {

QPalette::ColorRole SystemColorRole(ColorNumber index) {
  switch (index) {
    case 1:
      return QPalette::Window;  // desktop
    case 5:
      return QPalette::Base;  // window background
    case 8:
      return QPalette::WindowText;  // window text
    case 13:
      return QPalette::Highlight;
    case 14:
      return QPalette::HighlightedText;
    case 15:
      return QPalette::Button;  // button face
    case 18:
      return QPalette::ButtonText;
    case 23:
      return QPalette::ToolTipText;  // info text
    case 24:
      return QPalette::ToolTipBase;  // info background
    default:
      return QPalette::Window;
  }
}

QColor ColorFromNumber(ColorNumber number) {
  if (number & kSystemColorFlag)
    return QApplication::palette().color(SystemColorRole(number & 0xFFu));
  return QColor(number & 0xFFu, (number >> 8) & 0xFFu, (number >> 16) & 0xFFu);
}

ColorNumber NumberFromColor(const QColor& color) {
  return RgbNumber(color.red(), color.green(), color.blue());
}

void SetBackground(QWidget* widget, ColorNumber number) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ColorFromNumber(number));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace platform
