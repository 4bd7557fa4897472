// Waits for the first paint of any of the widgets it watches, since it was
// made or last armed: children visible on screen are painted in the same
// pass as their window.

#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <initializer_list>

class PaintWatch : public QObject {
 public:
  explicit PaintWatch(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) widget->installEventFilter(this);
  }
  void arm() { painted_ = false; }
  void wait() {
    while (!painted_) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_ = true;
    return false;
  }

 private:
  bool painted_ = false;
};
