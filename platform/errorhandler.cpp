#include "platform/errorhandler.h"

#include "platform/contenterror.h"
#include "platform/platform.h"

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

bool ZorbanApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportException(error);
  }
  return false;
}

}  // namespace platform
