#include "tests/accessibility/accessibletree.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

namespace accessibility_tests {
namespace {

bool MustBeNamed(QAccessibleInterface* node) {
  switch (node->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:  // a table takes the focus: a screen reader names it
      return true;
    case QAccessible::Graphic: {
      // A picture that can be pressed is a button, whatever role it shows.
      QAccessibleActionInterface* actions = node->actionInterface();
      return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    }
    default:
      return false;
  }
}

QString Describe(QAccessibleInterface* node) {
  QStringList path;
  for (QObject* object = node->object(); object; object = object->parent()) {
    const QString name = object->objectName();
    path.prepend(QString::fromLatin1(object->metaObject()->className()) +
                 (name.isEmpty() ? QString() : '#' + name));
  }
  return QStringLiteral("role %1 %2").arg(int(node->role())).arg(path.join('/'));
}

void Walk(QAccessibleInterface* node, int depth, QStringList& unnamed) {
  if (!node || !node->isValid() || depth > 40) return;
  if (MustBeNamed(node) && node->text(QAccessible::Name).trimmed().isEmpty())
    unnamed << Describe(node);
  for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), depth + 1, unnamed);
}

}  // namespace

QStringList UnnamedControls(QWidget* window) {
  QStringList unnamed;
  Walk(QAccessible::queryAccessibleInterface(window), 0, unnamed);
  return unnamed;
}

QString AccessibleName(QWidget* control) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
  return node ? node->text(QAccessible::Name) : QString();
}

int AccessibleRole(QWidget* control) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
  return node ? int(node->role()) : -1;
}

}  // namespace accessibility_tests
