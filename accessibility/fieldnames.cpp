#include "accessibility/fieldnames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace accessibility {

void TieLabel(QLabel& label, QWidget& field) {
  label.setBuddy(&field);
  // The edit line inside a combo box has no label of its own on the form.
  if (auto* box = qobject_cast<QComboBox*>(&field); box && box->lineEdit())
    box->lineEdit()->setAccessibleName(label.text().trimmed());
}

void NameField(QWidget& field, const QString& name) {
  field.setAccessibleName(name);
  if (auto* box = qobject_cast<QComboBox*>(&field); box && box->lineEdit())
    box->lineEdit()->setAccessibleName(name);
}

}  // namespace accessibility
