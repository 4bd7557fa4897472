#pragma once
// The main window's furniture both anchors build: a menu bar of the same
// menus, a tool bar of 20 buttons, a status bar of 5 sections and an MDI
// area, in the program's geometry. Nothing of ours is in it.

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

namespace anchor {

struct MenuSpec {
  const char* title;
  int items;
};

// The menus of the main window and the number of items in each.
inline constexpr MenuSpec kMenus[] = {
    {"&Файл", 7}, {"&Средства", 13}, {"&Гонки", 0},  {"&Экзамен", 0},
    {"&Вид", 13}, {"&Окна", 3},      {"&Помощь", 2},
};

inline QIcon ButtonIcon(int n) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setBrush(QColor::fromHsv(n * 18 % 360, 200, 220));
  painter.drawEllipse(2, 2, 16, 16);
  return QIcon(pixmap);
}

// Furnishes `window` and returns its MDI area.
inline QMdiArea* Furnish(QMainWindow& window) {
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
  return area;
}

}  // namespace anchor
