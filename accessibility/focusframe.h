#pragma once
// The keyboard focus of the program's own controls (bar buttons, answer
// pictures), drawn over the control so that it shows on any background.

class QWidget;

namespace accessibility {

// Draws the focus frame on `widget` when it has the keyboard focus; called
// at the end of the widget's paintEvent.
void PaintFocusFrame(QWidget& widget);

}  // namespace accessibility
