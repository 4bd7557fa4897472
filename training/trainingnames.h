#pragma once
// What a screen reader calls the controls of the training window in each
// mode: the group chooser, the three text views and the subject picture.
// Pure: the window applies the names.

#include <QString>

namespace training {

struct ControlNames {
  QString chooser;
  QString views[3];
  QString subjectPicture;
};

ControlNames NamesForMode(int mode);

// The name of answer picture `slot` (0..2), whatever the mode.
QString AnswerPictureName(int slot);

}  // namespace training
