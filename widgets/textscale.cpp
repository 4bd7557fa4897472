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

void TextScale::setFont(const Entry& entry, double scale) {
  QFont font = entry.widget->font();
  font.setPointSizeF(QApplication::font().pointSizeF() * entry.factor * scale);
  font.setBold(entry.bold);
  entry.widget->setFont(font);
}
