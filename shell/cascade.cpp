#include "shell/cascade.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>

std::vector<QRect> CascadeGeometry(QSize area, int count, int step) {
  std::vector<QRect> places;
  if (count <= 0 || area.isEmpty()) return places;
  step = std::max(step, 1);
  const int shift = (count - 1) * step;
  const QSize size(std::max(area.width() * 2 / 3, area.width() - shift),
                   std::max(area.height() * 2 / 3, area.height() - shift));
  // How many steps fit before a window would leave the area.
  const int room = std::min(area.width() - size.width(), area.height() - size.height());
  const int positions = std::max(room, 0) / step + 1;
  for (int i = 0; i < count; ++i) {
    const int offset = (i % positions) * step;
    places.emplace_back(QPoint(offset, offset), size);
  }
  return places;
}

namespace {

int TitleBarHeight(const QMdiSubWindow* child) {
  QStyleOptionTitleBar option;
  option.initFrom(child);
  const int height = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, child);
  return height > 0 ? height : 25;
}

}  // namespace

void PlaceChildren(const QList<QMdiSubWindow*>& children, const std::vector<QRect>& places) {
  // Every child is restored before any is moved: a child that takes the
  // focus while another is still maximised is maximised by the area.
  for (QMdiSubWindow* child : children) child->showNormal();
  const size_t count = std::min(places.size(), static_cast<size_t>(children.size()));
  for (size_t i = 0; i < count; ++i) {
    QMdiSubWindow* child = children[static_cast<qsizetype>(i)];
    child->setGeometry(places[i]);
    child->raise();
  }
}

void CascadeChildren(QMdiArea* area) {
  // The size hint of a child whose controls are placed by hand is a bare
  // title bar, so Qt's own cascade would shrink it to one.
  const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::StackingOrder);
  if (children.isEmpty()) return;
  PlaceChildren(children,
                CascadeGeometry(area->viewport()->size(), static_cast<int>(children.size()),
                                TitleBarHeight(children.front())));
}
