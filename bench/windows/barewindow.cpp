// The yardstick of the program's start under Wine: a bare Qt window, built
// with the same Qt and toolchain, that quits once it has painted, as
// `zorban --quit-after-start` does.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

namespace {

class BareWindow : public QMainWindow {
 protected:
  bool event(QEvent* event) override {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      QTimer::singleShot(0, qApp, &QApplication::quit);
    }
    return handled;
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  BareWindow window;
  window.setWindowTitle(QStringLiteral("Зорбан"));
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}
