#include "platform/errorhandler.h"

#include "platform/contenterror.h"
#include "platform/platform.h"

#include <QPixmapCache>

namespace platform {

void ReportError(const QString& message) { showMessage(kApplicationTitle, message); }

void ReportException(const std::exception& error) {
  if (const auto* content = dynamic_cast<const ContentError*>(&error)) {
    ReportError(content->message());
    return;
  }
  ReportError(QString::fromLocal8Bit(error.what()));
}

bool RunGuarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    ReportException(error);
  }
  return false;
}

// Qt keeps up to 10 MiB of the style's drawn buttons, frames and boxes, one
// per size and state; text scaled to each window's width makes new sizes,
// so the cache filled up over the windows opened and closed, for little
// speed: a cache miss draws one control.
constexpr int kStylePixmapKib = 1024;

ZorbanApplication::ZorbanApplication(int& argc, char** argv) : QApplication(argc, argv) {
  QPixmapCache::setCacheLimit(kStylePixmapKib);
}

bool ZorbanApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportException(error);
  }
  return false;
}

}  // namespace platform
