#pragma once
// Tab order as the eye reads a bar, whatever order its buttons were made in.

class QWidget;

namespace accessibility {

// Chains the direct child widgets of `bar` for Tab from left to right.
void TabLeftToRight(QWidget& bar);

}  // namespace accessibility
