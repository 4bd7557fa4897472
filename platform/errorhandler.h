#pragma once
// The application's default error handler. A failure raised inside an event
// handler (a content file that cannot be opened, a text that is not a number)
// stops that step; its message is shown in a box and the window stays open.

#include <QApplication>

#include <exception>
#include <functional>
#include <utility>

namespace platform {

// Shows the message of a failure in the default error box.
void ReportError(const QString& message);
void ReportException(const std::exception& error);

// Runs one step of an event handler under the default error handler.
// Returns false when the step failed (and its failure was shown).
bool RunGuarded(const std::function<void()>& step);

// Wraps a member handler for connect(): the slot runs under the default
// error handler, so a failure never unwinds through Qt's own frames.
template <typename Object, typename... Args>
auto Guard(Object* object, void (Object::*handler)(Args...)) {
  return [object, handler](Args... args) { RunGuarded([&] { (object->*handler)(args...); }); };
}

// QApplication that also catches what escapes an event handler, and keeps
// the style's drawn pixmaps to kStylePixmapKib.
class ZorbanApplication : public QApplication {
 public:
  ZorbanApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
