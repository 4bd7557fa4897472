#pragma once
// A short message a screen reader speaks at once ("Осталась одна минута"):
// the label shows it, takes it as its accessible name, and raises an alert
// event, which screen readers speak wherever the focus is.

#include <functional>

class QLabel;
class QString;

namespace accessibility {

void Announce(QLabel& label, const QString& text);

// Every announcement also goes to the listener set here, if any: tests hear
// them where no screen reader runs. Returns the previous listener.
using AnnouncementListener = std::function<void(const QLabel&, const QString&)>;
AnnouncementListener SetAnnouncementListener(AnnouncementListener listener);

}  // namespace accessibility
