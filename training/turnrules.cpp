#include "training/turnrules.h"

namespace training {

namespace {

QString Number(int value) { return QString::number(value); }

QString WrongWithRightText(const Answer& a) {
  return QStringLiteral("Ответ ") + Number(a.clicked + 1) +
         QStringLiteral(". Ответ не верен. Правильный ответ - ") + Number(a.right + 1) + ".";
}

QString RightText(const Answer& a, const QString& what) {
  return QStringLiteral("Ответ: ") + Number(a.right + 1) +
         QStringLiteral(". Вы успешно ответили на вопрос. Вы можете удалить ") + what +
         QStringLiteral(" из списка!");
}

TurnOutcome JudgeNames(const ModeRow& row, const Answer& a, bool right) {
  TurnOutcome outcome{.right = right, .showsPicturesInOrder = true};
  const QString number = Number(a.step + 1);
  if (!right) {
    outcome.feedback = row.signs ? QStringLiteral("Знак ") + number + ". Ответ не верен."
                                 : QStringLiteral("Разметка номер ") + number + " Ответ не верен.";
    return outcome;
  }
  if (a.step < 2) {
    const QString next = Number(a.step + 2) + ".";
    outcome.feedback =
        row.signs ? QStringLiteral("Знак ") + number +
                        QStringLiteral(". Ответ верен. Кликните мышкой знак № ") + next
                  : QStringLiteral("Номер разметки ") + number +
                        QStringLiteral(". Ответ верен. Кликните мышкой разметку № ") + next;
    outcome.closesTurn = false;
    outcome.showsPicturesInOrder = false;
    return outcome;
  }
  outcome.feedback = QStringLiteral(
      "Вы успешно ответили на три вопроса. Вы можете удалить первый угаданный номер!");
  outcome.offersRemoval = true;
  return outcome;
}

}  // namespace

TurnOutcome JudgeAnswer(const Answer& a) {
  const ModeRow& row = Mode(a.mode);
  const bool right = row.kind != ModeKind::None && a.clicked == a.right;
  switch (row.kind) {
    case ModeKind::Names:
      return JudgeNames(row, a, right);
    case ModeKind::Placement:
      return {.right = right,
              .feedback = right ? RightText(a, row.signs ? QStringLiteral("данный знак")
                                                         : QStringLiteral("данный вид разметки"))
                                : WrongWithRightText(a),
              .offersRemoval = right};
    case ModeKind::Competition:
    case ModeKind::BankDrill:
      return {
          .right = right,
          .feedback = right ? RightText(a, QStringLiteral("данный вопрос")) : WrongWithRightText(a),
          .offersRemoval = right,
          .tally = right ? Tally::Success : Tally::Failure};
    case ModeKind::Exam:
      // The exam only counts.
      return {.right = right,
              .removesQuestion = true,
              .tally = right ? Tally::Success : Tally::Failure};
    case ModeKind::None:
      break;
  }
  return {};
}

}  // namespace training
