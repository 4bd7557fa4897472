#include "widgets/textscale.h"

#include <QApplication>

#include <algorithm>

void TextScale::add(QWidget* widget, double factor, bool bold) {
  entries_.push_back({widget, factor, bold});
  // A widget added after the first resize gets the current size at once.
  if (applied_ > 0) setFont(entries_.back(), applied_);
}

double TextScale::ScaleForWidth(int windowWidth) {
  return std::clamp(static_cast<double>(windowWidth) / kBaseWidth, 1.0, kMaxScale);
}

bool TextScale::apply(int windowWidth) {
  const double scale = ScaleForWidth(windowWidth);
  if (scale == applied_) return false;
  applied_ = scale;
  for (const Entry& entry : entries_) setFont(entry, scale);
  return true;
}

void TextScale::setPointOffset(double points) {
  if (points == pointOffset_) return;
  pointOffset_ = points;
  if (applied_ > 0)
    for (const Entry& entry : entries_) setFont(entry, applied_);
}

void TextScale::setFont(const Entry& entry, double scale) {
  QFont font = entry.widget->font();
  const double base = std::max(4.0, QApplication::font().pointSizeF() + pointOffset_);
  font.setPointSizeF(base * entry.factor * scale);
  font.setBold(entry.bold);
  entry.widget->setFont(font);
}
