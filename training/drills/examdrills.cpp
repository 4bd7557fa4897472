#include "training/drills/examdrills.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"

#include <QFileInfo>

namespace training {

void CombinedBankDrill::LoadBank() {
  BeginSetup();
  workList_.clear();
  const exam::Bank bank = exam::LoadCombinedExamBank();
  // A missing picture is told at the start, with its bank line, rather than
  // in the middle of a test.
  exam::CheckExamPictures(bank);
  workList_ = exam::BankTexts(bank);
  screen().ShowQuestionArea();
}

void CombinedBankDrill::ShowAnswers(const QString& key) {
  if (exam::IsNumberQuestion(key)) {
    QuestionDrill::ShowAnswers(key);
    return;
  }
  // The key and the two wrong pictures, in the order drawn.
  for (int i = 0; i < exam::kAnswerPositions; ++i) pick_[i] = questionLine_ + exam::kKeyLine + i;
  const exam::Arrangement arrangement = exam::ArrangePictures(
      (screen().RandomBelow(exam::kAnswerPositions) + second_) % exam::kAnswerPositions);
  rightSlot_ = arrangement.rightSlot;
  for (int slot = 0; slot < exam::kAnswerPositions; ++slot)
    ShowNamedPicture(slot, workList_.at(pick_[arrangement.pick[slot]]));
}

void CombinedBankDrill::ShowNamedPicture(int slot, const QString& name) {
  const std::optional<QString> relative = exam::PicturePath(name);
  if (!relative) {
    // No picture of its own: nothing of the question before may stay there.
    screen().ClearAnswerPicture(slot);
    return;
  }
  if (!platform::IsSafeFileName(name))
    throw platform::ContentError(QStringLiteral("Недопустимое имя рисунка \"%1\"").arg(name));
  const QString path = platform::ContentPath(*relative);
  if (!QFileInfo(path).isFile())
    throw platform::ContentError(QStringLiteral("Нет файла рисунка %1").arg(path));
  screen().LoadAnswerPicture(slot, path);
}

void ExamDrill::Setup() {
  LoadBank();
  screen().SetTallyTexts(QString(), QString());
  screen().SetFinishCaption(QStringLiteral("Прекратить экзамен"));
  second_ = screen().NewClockSecond();
  const std::vector<int> drawn =
      exam::DrawQuestions(static_cast<int>(workList_.size()), second_,
                          [this](int n) { return screen().RandomBelow(n); });
  workList_ = exam::TakeQuestions(workList_, drawn);
  asked_ = static_cast<int>(drawn.size());
  NextQuestion();
}

QString ExamDrill::CountText(int questions) const {
  return QStringLiteral("Осталось ответить на %1 вопросов").arg(questions);
}

void ExamDrill::Finish() {
  const bool passed = exam::ExamPassed(Counts().successes, Counts().failures, asked_);
  screen().SetCount(exam::ExamResultText(Counts().successes, Counts().failures, passed));
  EndQuestions();
  screen().SetFinishCaption(exam::ExamEndCaption(passed));
  screen().Relayout();
  SetMode(tmFinished);
  // The layout of the last run shows the subject picture again.
  screen().HideAnswerPictures();
}

void CompetitionDrill::Setup() {
  // The competition runs over the whole combined bank.
  LoadBank();
  screen().SetTallyTexts(Counts().SuccessText(), Counts().FailureText());
  screen().SetFinishCaption(QStringLiteral("Прекратить соревнование"));
  NextQuestion();
}

bool CompetitionDrill::StoppedInPlace() {
  SetMode(tmFinished);
  screen().TurnToLeaderboard(true);
  return true;
}

void CompetitionDrill::Finish() {
  screen().SetCount(row().endText);
  EndQuestions();
  screen().ShowFinalTallies(Counts().SuccessText(), Counts().FailureText());
  SetMode(tmFinished);
  screen().TurnToLeaderboard(false);
}

}  // namespace training
