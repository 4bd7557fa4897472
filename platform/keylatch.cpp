#include "platform/keylatch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

namespace platform {

void DigitKeyLatch::Press(DigitKey key) {
  toggled_[index(key)] = !toggled_[index(key)];
  down_[index(key)] = true;
}

void DigitKeyLatch::Release(DigitKey key) { down_[index(key)] = false; }

void DigitKeyLatch::ReleaseAll() { down_.fill(false); }

void DigitKeyLatch::Reset() {
  toggled_.fill(false);
  down_.fill(false);
}

bool DigitKeyLatch::CountsAsPressed(DigitKey key) const {
  return toggled_[index(key)] && !down_[index(key)];
}

std::optional<DigitKey> DigitKeyLatch::FirstPressed() const {
  for (int i = 0; i < kDigitKeyCount; ++i) {
    const auto key = static_cast<DigitKey>(i);
    if (CountsAsPressed(key)) return key;
  }
  return std::nullopt;
}

void DigitKeyLatch::ClearPressed() {
  for (int i = 0; i < kDigitKeyCount; ++i)
    if (CountsAsPressed(static_cast<DigitKey>(i))) toggled_[i] = false;
}

std::optional<DigitKey> DigitKeyLatch::KeyOf(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  switch (key) {
    case Qt::Key_1:
      return keypad ? DigitKey::Pad1 : DigitKey::Main1;
    case Qt::Key_2:
      return keypad ? DigitKey::Pad2 : DigitKey::Main2;
    case Qt::Key_3:
      return keypad ? DigitKey::Pad3 : DigitKey::Main3;
    default:
      return std::nullopt;
  }
}

void DigitKeyLatch::HandleEvent(const QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return;
  const auto* keyEvent = static_cast<const QKeyEvent*>(event);
  if (keyEvent->isAutoRepeat()) return;
  const std::optional<DigitKey> key = KeyOf(keyEvent->key(), keyEvent->modifiers());
  if (!key) return;
  if (event->type() == QEvent::KeyPress)
    Press(*key);
  else
    Release(*key);
}

DigitKeyLatch& DigitKeys() {
  static DigitKeyLatch latch;
  return latch;
}

namespace {

// A key event reaches the top-level window first and is then handed on to
// the focus widget; only the first delivery is counted.
class DigitKeyWatcher : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (watched->isWindowType()) DigitKeys().HandleEvent(event);
        break;
      case QEvent::ApplicationDeactivate:
        DigitKeys().ReleaseAll();
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void WatchDigitKeys() {
  static bool watching = false;
  if (watching || !QCoreApplication::instance()) return;
  watching = true;
  QCoreApplication::instance()->installEventFilter(
      new DigitKeyWatcher(QCoreApplication::instance()));
}

}  // namespace platform
