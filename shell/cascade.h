#pragma once
// Where "Каскад" puts the child windows of the MDI area: one size for all,
// at least two thirds of the area each way, each a title bar lower and to
// the right of the one before, starting again at the top left when the next
// would leave the area.

#include <QRect>
#include <QSize>

#include <vector>

class QMdiArea;

std::vector<QRect> CascadeGeometry(QSize area, int count, int step);

// Cascades the children of `area` in their stacking order, the frontmost
// last; each is restored from maximised or minimised first.
void CascadeChildren(QMdiArea* area);
