#include "training/trainingnames.h"

#include "training/trainingmode.h"

namespace training {

// Derived from the mode's row: the views hold the numbered names to find
// (name drills), the answer texts (placement drills) or the question (bank
// modes). A number that is no mode is named as the sign-name drill.
ControlNames NamesForMode(int mode) {
  const ModeRow& row = Mode(mode).kind == ModeKind::None ? Mode(tmSignNames) : Mode(mode);
  ControlNames names;
  names.subjectPicture = QStringLiteral("Рисунок вопроса");
  if (row.bank) {
    names.chooser = QStringLiteral("Группа");
    names.views[0] = QStringLiteral("Вопрос");
    for (int i = 1; i < 3; ++i) names.views[i] = AnswerPictureName(i);
    return names;
  }
  names.chooser = row.signs ? QStringLiteral("Группа знаков") : QStringLiteral("Вид разметки");
  const QString view =
      row.kind == ModeKind::Names ? QStringLiteral("Название %1") : QStringLiteral("Ответ %1");
  for (int i = 0; i < 3; ++i) names.views[i] = view.arg(i + 1);
  return names;
}

QString AnswerPictureName(int slot) { return QStringLiteral("Ответ %1").arg(slot + 1); }

}  // namespace training
