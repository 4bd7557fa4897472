#pragma once
// Where "Каскад" puts the child windows of the MDI area: one size for all,
// at least two thirds of the area each way, each a title bar lower and to
// the right of the one before, starting again at the top left when the next
// would leave the area.

#include <QList>
#include <QRect>
#include <QSize>

#include <vector>

class QMdiArea;
class QMdiSubWindow;

std::vector<QRect> CascadeGeometry(QSize area, int count, int step);

// Restores every child from maximised or minimised, then gives child i the
// place i and raises it, so the last child ends in front.
void PlaceChildren(const QList<QMdiSubWindow*>& children, const std::vector<QRect>& places);

// Cascades the children of `area` in their stacking order, the frontmost
// last; each is restored from maximised or minimised first.
void CascadeChildren(QMdiArea* area);
