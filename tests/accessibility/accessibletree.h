#pragma once
// A walk of the accessibility tree of a window as a screen reader sees it,
// through Qt's own accessibility interfaces.

#include <QStringList>

class QWidget;

namespace accessibility_tests {

// Every button, picture button and entry field under `window` (hidden ones
// included) whose accessible name is empty, each as "role class name path".
QStringList UnnamedControls(QWidget* window);

// The accessible name and role of one control.
QString AccessibleName(QWidget* control);
int AccessibleRole(QWidget* control);

}  // namespace accessibility_tests
