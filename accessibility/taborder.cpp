#include "accessibility/taborder.h"

#include <QWidget>

#include <algorithm>

namespace accessibility {

void TabLeftToRight(QWidget& bar) {
  QList<QWidget*> children = bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  std::stable_sort(children.begin(), children.end(),
                   [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
  for (qsizetype i = 1; i < children.size(); ++i)
    QWidget::setTabOrder(children[i - 1], children[i]);
}

}  // namespace accessibility
