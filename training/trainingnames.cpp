#include "training/trainingnames.h"

#include "training/trainingmode.h"

namespace training {
namespace {

struct ModeNames {
  int mode;
  const char* chooser;
  // The views hold the numbered names to find (name drills), the answer
  // texts (placement drills) or the question (bank modes).
  const char* views[3];
};

const ModeNames kModeNames[] = {
    {tmSignNames, "Группа знаков", {"Название 1", "Название 2", "Название 3"}},
    {tmMarkingNames, "Вид разметки", {"Название 1", "Название 2", "Название 3"}},
    {tmSignPlacement, "Группа знаков", {"Ответ 1", "Ответ 2", "Ответ 3"}},
    {tmMarkingRules, "Вид разметки", {"Ответ 1", "Ответ 2", "Ответ 3"}},
    {tmCompetition, "Группа", {"Вопрос", "Ответ 2", "Ответ 3"}},
    {tmVehicleAdmission, "Группа", {"Вопрос", "Ответ 2", "Ответ 3"}},
    {tmExam, "Группа", {"Вопрос", "Ответ 2", "Ответ 3"}},
    {tmFirstAid, "Группа", {"Вопрос", "Ответ 2", "Ответ 3"}},
};

}  // namespace

ControlNames NamesForMode(int mode) {
  ControlNames names;
  names.subjectPicture = QStringLiteral("Рисунок вопроса");
  const ModeNames* row = &kModeNames[0];
  for (const ModeNames& candidate : kModeNames)
    if (candidate.mode == mode) row = &candidate;
  names.chooser = QString::fromUtf8(row->chooser);
  for (int i = 0; i < 3; ++i) names.views[i] = QString::fromUtf8(row->views[i]);
  return names;
}

QString AnswerPictureName(int slot) { return QStringLiteral("Ответ %1").arg(slot + 1); }

}  // namespace training
