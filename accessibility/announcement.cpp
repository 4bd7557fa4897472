#include "accessibility/announcement.h"

#include <QAccessible>
#include <QLabel>

#include <utility>

namespace accessibility {

namespace {
AnnouncementListener& Listener() {
  static AnnouncementListener listener;
  return listener;
}
}  // namespace

void Announce(QLabel& label, const QString& text) {
  label.setText(text);
  label.setAccessibleName(text);
  label.show();
  QAccessibleEvent alert(&label, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  if (Listener()) Listener()(label, text);
}

AnnouncementListener SetAnnouncementListener(AnnouncementListener listener) {
  return std::exchange(Listener(), std::move(listener));
}

}  // namespace accessibility
