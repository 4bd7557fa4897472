#pragma once
// Colours as the program stores them: a 32-bit colour number, either
// red + 256 * green + 65536 * blue, or hexadecimal 80000000 plus a system
// colour index, which follows the palette of the running desktop.

#include <QColor>
#include <QPalette>

#include <cstdint>

class QWidget;

namespace platform {

using ColorNumber = std::uint32_t;

inline constexpr ColorNumber kSystemColorFlag = 0x80000000u;
inline constexpr ColorNumber clInfoBk = kSystemColorFlag | 24u;
inline constexpr ColorNumber clBtnFace = kSystemColorFlag | 15u;
inline constexpr ColorNumber clWindow = kSystemColorFlag | 5u;
inline constexpr ColorNumber clNavy = 0x800000u;
inline constexpr ColorNumber clLime = 0x00FF00u;
inline constexpr ColorNumber clBlue = 0xFF0000u;
inline constexpr ColorNumber clWhite = 0xFFFFFFu;

constexpr ColorNumber RgbNumber(int red, int green, int blue) {
  return static_cast<ColorNumber>(red) | (static_cast<ColorNumber>(green) << 8) |
         (static_cast<ColorNumber>(blue) << 16);
}

// The palette role a system colour index stands for.
QPalette::ColorRole SystemColorRole(ColorNumber index);
QColor ColorFromNumber(ColorNumber number);
// A chosen colour is always an RGB number.
ColorNumber NumberFromColor(const QColor& color);

// Gives a widget an auto-filled background of the colour number.
void SetBackground(QWidget* widget, ColorNumber number);

}  // namespace platform
