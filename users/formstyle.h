#pragma once
// Small pieces the two user dialogs share to look as designed: the designed
// font, text colours and the fixed item height of a combo box's list.

#include "platform/colors.h"

#include <QFont>
#include <QString>

class QComboBox;
class QWidget;

namespace users {

inline constexpr platform::ColorNumber clMaroon = platform::RgbNumber(128, 0, 0);
inline constexpr platform::ColorNumber clRed = platform::RgbNumber(255, 0, 0);

// "MS Sans Serif" (or the nearest font the desktop has) at a size in pixels.
QFont DesignedFont(int pixels, bool bold = true);
// The widget's font made smaller, a pixel at a time, until `text` fits
// `width` pixels: a substitute for the designed font is often wider, and a
// caption or a long name must not be cut off. The designed size stays when
// the text fits.
void FitTextToWidth(QWidget* widget, int designedPixels, const QString& text, int width);
// Colour of the text a widget draws (labels, edit fields, buttons).
void SetTextColor(QWidget* widget, platform::ColorNumber number);
// Every entry of the box's list drawn `height` pixels high.
void SetItemHeight(QComboBox* box, int height);
// Moves a window that is being shown to the middle of its screen (the
// designed position of both dialogs); a window without a screen stays.
void CentreOnScreen(QWidget* window);

}  // namespace users
