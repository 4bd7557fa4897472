#pragma once
// Names for a screen reader: an entry field named by its label, and a
// field with no label on the form named outright.

class QLabel;
class QString;
class QWidget;

namespace accessibility {

// Makes `label` the buddy of `field`, so the label reads as the field's
// name. An editable combo box is named together with its edit line, which
// is what takes the typing.
void TieLabel(QLabel& label, QWidget& field);

// Names a field (and the edit line of an editable combo box).
void NameField(QWidget& field, const QString& name);

}  // namespace accessibility
