// The anchor for whole-process measurements: a bare Qt program with the main
// window's furniture and nothing of ours (a menu bar of the same menus, a
// tool bar of 20 buttons, a status bar of 5 sections, an MDI area with one
// text browser showing a page with a GIF). The page's picture is looked up
// in the content tree beside the executable. "--quit-after-start" quits once
// the window has painted and the event loop has turned once.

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

struct MenuSpec {
  const char* title;
  int items;
};

// The menus of the main window and the number of items in each.
const MenuSpec kMenus[] = {
    {"&Файл", 7}, {"&Средства", 13}, {"&Гонки", 0},  {"&Экзамен", 0},
    {"&Вид", 13}, {"&Окна", 3},      {"&Помощь", 2},
};

QIcon ButtonIcon(int n) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setBrush(QColor::fromHsv(n * 18 % 360, 200, 220));
  painter.drawEllipse(2, 2, 16, 16);
  return QIcon(pixmap);
}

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
  window.setGeometry(207, 134, 798, 564);
  for (const MenuSpec& spec : kMenus) {
    if (spec.items == 0) {
      window.menuBar()->addAction(QString::fromUtf8(spec.title));
      continue;
    }
    QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(spec.title));
    for (int i = 1; i <= spec.items; ++i) menu->addAction(QStringLiteral("Команда %1").arg(i));
  }
  QToolBar* buttons = window.addToolBar(QStringLiteral("Кнопки"));
  for (int n = 1; n <= 20; ++n)
    buttons->addAction(ButtonIcon(n), QStringLiteral("Кнопка %1").arg(n));
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(QStringLiteral("Панель %1").arg(i + 1));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    window.statusBar()->addWidget(panel);
  }
  auto* area = new QMdiArea;
  window.setCentralWidget(area);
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
