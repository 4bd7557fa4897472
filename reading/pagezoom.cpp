#include "reading/pagezoom.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace reading {
namespace {

constexpr int kPercents[] = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};
constexpr int kDesigned = 4;  // the index of 100
constexpr int kWheelNotch = 120;

}  // namespace

int ClampZoomLevel(int level) {
  return std::clamp(level, -kDesigned, static_cast<int>(std::size(kPercents)) - 1 - kDesigned);
}

int ZoomPercent(int level) { return kPercents[ClampZoomLevel(level) + kDesigned]; }

PageZoom::PageZoom(QTextEdit* view) : QObject(view), FView(view) {
  view->installEventFilter(this);
  view->viewport()->installEventFilter(this);
}

void PageZoom::SetLevel(int level) {
  level = ClampZoomLevel(level);
  if (level == FLevel) return;
  FLevel = level;
  Apply();
}

void PageZoom::Apply() {
  // Only the size is set on the view; family and the rest are still taken
  // from the window, and at 100 nothing is set at all.
  FView->setFont(QFont());
  if (FLevel == 0) return;
  const QFont designed =
      FView->parentWidget() ? FView->parentWidget()->font() : QApplication::font();
  const double factor = ZoomPercent(FLevel) / 100.0;
  QFont sized;
  if (designed.pixelSize() > 0)
    sized.setPixelSize(std::max(1, static_cast<int>(std::lround(designed.pixelSize() * factor))));
  else
    sized.setPointSizeF(std::max(1.0, designed.pointSizeF() * factor));
  FView->setFont(sized);
}

bool PageZoom::ZoomKey(const QEvent* event, int& step, bool& reset) const {
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (!(key->modifiers() & Qt::ControlModifier) || (key->modifiers() & Qt::AltModifier))
    return false;
  step = 0;
  reset = false;
  switch (key->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // the plus key without Shift
      step = 1;
      return true;
    case Qt::Key_Minus:
      step = -1;
      return true;
    case Qt::Key_0:
      reset = true;
      return true;
    default:
      return false;
  }
}

bool PageZoom::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      int step = 0;
      bool reset = false;
      if (watched != FView || !ZoomKey(event, step, reset)) break;
      // The zoom keys belong to the page view, before any shortcut.
      event->accept();
      if (event->type() == QEvent::KeyPress) SetLevel(reset ? 0 : FLevel + step);
      return true;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (watched != FView->viewport() || !(wheel->modifiers() & Qt::ControlModifier)) break;
      FWheelRest += wheel->angleDelta().y();
      const int notches = FWheelRest / kWheelNotch;
      FWheelRest -= notches * kWheelNotch;
      SetLevel(FLevel + notches);
      wheel->accept();
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace reading
