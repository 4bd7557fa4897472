// The anchor for whole-process measurements: a bare Qt program with the main
// window's furniture and nothing of ours (a menu bar of the same menus, a
// tool bar of 20 buttons, a status bar of 5 sections, an MDI area with one
// text browser showing a page with a GIF). The page's picture is looked up
// in the content tree beside the executable. "--quit-after-start" quits once
// the window has painted and the event loop has turned once.

#include "furniture.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

namespace {

class QuitAfterPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, qApp, &QApplication::quit);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  QMdiArea* area = anchor::Furnish(window);
  auto* page = new QTextBrowser;
  page->setSearchPaths({QCoreApplication::applicationDirPath()});
  page->setHtml(
      QStringLiteral("<html><body><h3>Предупреждающие знаки</h3>"
                     "<p><img src=\"FILE/TrafficSigns/images/ts010101.gif\"></p>"
                     "<p>Знак предупреждает о приближении к опасному участку.</p>"
                     "</body></html>"));
  QMdiSubWindow* child = area->addSubWindow(page);
  child->showMaximized();
  if (QCoreApplication::arguments().contains(QLatin1String("--quit-after-start")))
    window.installEventFilter(new QuitAfterPaint(&window));
  window.show();
  return QApplication::exec();
}
