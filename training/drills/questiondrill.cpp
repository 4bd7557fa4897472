#include "training/drills/questiondrill.h"

#include "platform/contentpaths.h"
#include "training/exambank.h"

namespace training {

void QuestionDrill::BeginSetup() {
  screen().HideGroupChooser();
  screen().SetInstruction(row().instruction);
  screen().ShowInstruction();
}

QString QuestionDrill::CountText(int questions) const {
  return row().countText + QString::number(questions);
}

void QuestionDrill::NextQuestion() {
  second_ = BeginTurn();
  const int questions = exam::QuestionCount(workList_.size());
  if (questions == 0) {
    Finish();
    return;
  }
  screen().SetCount(CountText(questions));
  const int k = exam::PickQuestion(questions, screen().RandomBelow(questions), second_);
  questionLine_ = exam::QuestionLine(k);
  screen().ShowPage(0, workList_.at(questionLine_));
  ShowAnswers(workList_.at(questionLine_ + exam::kKeyLine));
  OpenTurn();
}

void QuestionDrill::ShowAnswers(const QString& key) {
  rightSlot_ = exam::NumberKeySlot(key);
  for (int slot = 0; slot < exam::kAnswerPositions; ++slot)
    screen().LoadAnswerPicture(slot, platform::ContentPath(exam::kNumberPictures[slot]));
}

void QuestionDrill::RemoveLearnt() {
  for (int line = 0; line < exam::kLinesPerQuestion; ++line)
    if (questionLine_ < workList_.size()) workList_.removeAt(questionLine_);
  for (int slot = 0; slot < exam::kAnswerPositions; ++slot) screen().ClearAnswerPicture(slot);
  screen().SetInstruction(row().instruction);
  AfterRemoval();
}

void QuestionDrill::EndQuestions() {
  screen().HideQuestionArea();
  // No turn is left: a digit key must not answer the last one again.
  SetState(TurnState::None);
}

void BankDrill::Setup() {
  BeginSetup();
  workList_ = exam::BankTexts(exam::LoadDrillBank(row().listFile));
  // From here on the first-aid drill is the vehicle-admission drill on its
  // own bank.
  SetMode(row().runsAs);
  screen().ShowQuestionArea();
  NextQuestion();
}

void BankDrill::Finish() {
  screen().SetCount(row().endText);
  SetMode(tmFinished);
  EndQuestions();
}

}  // namespace training
