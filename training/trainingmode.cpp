#include "training/trainingmode.h"

#include "training/exambank.h"

#include <algorithm>

namespace training {

namespace {

const QString kSignPictures = QStringLiteral("\\file\\trafficsigns\\images\\");
const QString kMarkingPictures = QStringLiteral("\\file\\marking\\images\\");
const QString kPickRightNumber = QStringLiteral("Кликните мышкой по номеру правильного ответа!");
const QString kPickPicture =
    QStringLiteral("Кликните мышкой по рисунку, соответствующему правильному ответу!");
const QString kPickNumberOfAnswer =
    QStringLiteral("Кликните мышкой по номеру, соответствующему правильному ответу!");
const QString kBankCount = QStringLiteral("На данный момент в БД вопросов: ");
const QString kAllAnswered = QStringLiteral("Вы прошли все вопросы, заложенные в БД.");

// The last entry of each group list stands for every group; placement turns
// of the entries up to the one before it draw wrong answers of their own
// group.
constexpr int kAllSignGroups = 9;
constexpr int kAllMarkingGroups = 2;

}  // namespace

const ModeRow& Mode(int mode) {
  static const ModeRow rows[] = {
      {.mode = tmSignNames,
       .kind = ModeKind::Names,
       .signs = true,
       .listFile = QStringLiteral("\\lists\\trafficslist.html"),
       .pictureFolder = kSignPictures,
       .picturePrefix = QStringLiteral("ts"),
       .allGroupsEntry = kAllSignGroups,
       .lastOwnGroupEntry = kAllSignGroups - 1,
       .prompt = QStringLiteral("Выберите группу знаков для изучения названий знаков"),
       .instruction =
           QStringLiteral("Последовательно кликните мышкой по знакам в соответствии с их номером!"),
       .newTurnText =
           QStringLiteral("Последовательно кликните мышкой по знакам в соответствии с их номером!"),
       .countText = QStringLiteral("На данный момент знаков в выбранной группе: "),
       .endText =
           QStringLiteral("Изучение данной группы знаков закончено. Смените группу знаков.")},
      {.mode = tmMarkingNames,
       .kind = ModeKind::Names,
       .listFile = QStringLiteral("\\lists\\markingslist.html"),
       .pictureFolder = kMarkingPictures,
       .picturePrefix = QStringLiteral("mark"),
       .allGroupsEntry = kAllMarkingGroups,
       .lastOwnGroupEntry = kAllMarkingGroups - 1,
       .prompt = QStringLiteral("Выберите вид разметки для ее изучения"),
       .instruction = QStringLiteral(
           "Последовательно кликните мышкой по рисунку разметки в соответствии с их номером!"),
       .newTurnText = QStringLiteral(
           "Последовательно кликните мышкой по рисункам разметки в соответствии с их номером!"),
       .countText = QStringLiteral("На данный момент в выбранной группе число знаков разметки: "),
       .endText =
           QStringLiteral("Изучение данного вида разметки закончено. Смените вид разметки.")},
      {.mode = tmSignPlacement,
       .kind = ModeKind::Placement,
       .signs = true,
       .listFile = QStringLiteral("\\lists\\trafficsingsplace.html"),
       .pictureFolder = kSignPictures,
       .picturePrefix = QStringLiteral("ts"),
       .allGroupsEntry = kAllSignGroups,
       .lastOwnGroupEntry = kAllSignGroups - 1,
       .prompt = QStringLiteral("Выберите группу знаков для изучения правил их установки"),
       .instruction = kPickRightNumber,
       .newTurnText = kPickRightNumber,
       .countText =
           QStringLiteral("На данный момент вариантов установки знаков в выбранной группе: "),
       .endText = QStringLiteral(
           "Изучение установки данной группы знаков закончено. Смените группу знаков.")},
      {.mode = tmMarkingRules,
       .kind = ModeKind::Placement,
       .listFile = QStringLiteral("\\lists\\markingplace.html"),
       .pictureFolder = kMarkingPictures,
       .picturePrefix = QStringLiteral("mark"),
       .allGroupsEntry = kAllMarkingGroups,
       .lastOwnGroupEntry = kAllMarkingGroups - 1,
       .prompt = QStringLiteral("Выберите  вид разметки для изучения правил ее нанесения"),
       .instruction = kPickRightNumber,
       .newTurnText = kPickRightNumber,
       .countText = QStringLiteral("На данный момент вариантов разметки в выбранной группе: "),
       .endText =
           QStringLiteral("Изучение нанесения данной группы разметки закончено. Смените группу.")},
      {.mode = tmCompetition,
       .kind = ModeKind::Competition,
       .instruction = kPickPicture,
       .newTurnText = kPickPicture,
       .countText = kBankCount,
       .endText = kAllAnswered,
       .bank = true},
      {.mode = tmVehicleAdmission,
       .kind = ModeKind::BankDrill,
       .listFile = exam::kAdmissionBankFile,
       .instruction = kPickNumberOfAnswer,
       .newTurnText = kPickNumberOfAnswer,
       .countText = kBankCount,
       .endText = kAllAnswered,
       .bank = true},
      // The exam starts no turn of its own: each answer shows the next.
      {.mode = tmExam, .kind = ModeKind::Exam, .instruction = kPickPicture, .bank = true},
      {.mode = tmFirstAid,
       .kind = ModeKind::BankDrill,
       .listFile = exam::kFirstAidBankFile,
       .instruction = kPickNumberOfAnswer,
       .newTurnText = kPickNumberOfAnswer,
       .countText = kBankCount,
       .endText = kAllAnswered,
       .bank = true,
       .runsAs = tmVehicleAdmission},
      // Also every number that is no mode.
      {.mode = tmFinished},
  };
  const auto last = std::end(rows) - 1;
  return *std::find_if(std::begin(rows), last, [mode](const ModeRow& r) { return r.mode == mode; });
}

}  // namespace training
