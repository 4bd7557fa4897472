#include "training/answerpicture.h"

#include "accessibility/focusframe.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>

namespace {

// A screen reader sees a button it can press, not an unnamed image.
class AnswerPictureAccessible : public QAccessibleWidget {
 public:
  explicit AnswerPictureAccessible(training::AnswerPicture* picture)
      : QAccessibleWidget(picture, QAccessible::Button) {}

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action != pressAction()) return QAccessibleWidget::doAction(action);
    auto* picture = static_cast<training::AnswerPicture*>(widget());
    if (picture->isEnabled() && picture->isVisible()) picture->Press();
  }
};

QAccessibleInterface* AnswerPictureFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("training::AnswerPicture") && object && object->isWidgetType())
    return new AnswerPictureAccessible(static_cast<training::AnswerPicture*>(object));
  return nullptr;
}

}  // namespace

training::AnswerPicture::AnswerPicture(QWidget* parent) : TRxGIFAnimator(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(AnswerPictureFactory);
    return true;
  }();
  (void)factoryInstalled;
  // Tab reaches it; a click does not take the focus, so the focus stays
  // where the window's layout puts it.
  setFocusPolicy(Qt::TabFocus);
}

void training::AnswerPicture::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
      !event->isAutoRepeat() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    event->accept();
    Press();
    return;
  }
  TRxGIFAnimator::keyPressEvent(event);
}

void training::AnswerPicture::paintEvent(QPaintEvent* event) {
  TRxGIFAnimator::paintEvent(event);
  accessibility::PaintFocusFrame(*this);
}
