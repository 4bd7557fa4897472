// Exam, competition and the question-bank drills of the training window.
// The rules live in exambank.h and leaderboard.h; these methods only move
// them onto the window's controls.

#include "training/BILET.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/rxgifanimator.h"
#include "reading/CppWebBrowser.h"
#include "training/clientdataset.h"
#include "training/exambank.h"
#include "training/leaderboard.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {

const QString kQuestionPage = QStringLiteral("\\FILE\\t1.html");

// Labels size themselves to their text.
void SetText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

}  // namespace

void TBil::SetupExamMode() {
  ComboBox1->hide();
  SetText(Label1, Row().instruction);
  Label1->show();
  LoadExamBank();
  RxGIFAnimator1->show();
  RxGIFAnimator2->show();
  RxGIFAnimator3->show();
  CppWebBrowser1->show();
  if (Row().kind == training::ModeKind::Competition) {
    // The competition runs over the whole combined bank.
    SetText(Label3, QStringLiteral("Успешных ответов: 0"));
    SetText(Label2, QStringLiteral("Неудачных ответов: 0"));
    Button3->setText(QStringLiteral("Прекратить соревнование"));
  } else {
    SetText(Label3, QString());
    SetText(Label2, QString());
    Button3->setText(QStringLiteral("Прекратить экзамен"));
    TakeClockSecond();
    DrawExamQuestions();
  }
  NextExamRound();
}

void TBil::SetupBankDrillMode() {
  ComboBox1->hide();
  SetText(Label1, Row().instruction);
  Label1->show();
  FWorkList.clear();
  FWorkList = exam::BankTexts(exam::LoadDrillBank(Row().listFile));
  // The first-aid rewrite: from here on the first-aid drill is the
  // vehicle-admission drill on its own bank.
  FMode = Row().runsAs;
  RxGIFAnimator1->show();
  RxGIFAnimator2->show();
  RxGIFAnimator3->show();
  CppWebBrowser1->show();
  Label3->hide();
  Label2->hide();
  NextBankDrillRound();
}

void TBil::LoadExamBank() {
  FWorkList.clear();
  const exam::Bank bank = exam::LoadCombinedExamBank();
  // A missing picture is told at the start, with its bank line, rather than
  // in the middle of a test.
  exam::CheckExamPictures(bank);
  FWorkList = exam::BankTexts(bank);
}

void TBil::DrawExamQuestions() {
  const std::vector<int> drawn = exam::DrawQuestions(static_cast<int>(FWorkList.size()), FSecond,
                                                     [this](int n) { return RandomBelow(n); });
  FWorkList = exam::TakeQuestions(FWorkList, drawn);
  FExamQuestionCount = static_cast<int>(drawn.size());
}

void TBil::NextExamRound() {
  TakeClockSecond();
  ResetDigitKeys();
  const int questions = exam::QuestionCount(FWorkList.size());
  const training::ModeKind kind = Row().kind;
  if (questions == 0) {
    if (kind == training::ModeKind::Exam)
      FinishExam();
    else if (kind == training::ModeKind::Competition)
      FinishCompetition();
    else
      FinishBank();
    return;
  }
  if (kind == training::ModeKind::Competition)
    SetText(Label5, Row().countText + QString::number(questions));
  if (kind == training::ModeKind::Exam)
    SetText(Label5, QStringLiteral("Осталось ответить на %1 вопросов").arg(questions));
  ShowQuestion(questions);
  BuildQuestionPage(FWorkList.at(FQuestionLine), QStringLiteral("t1"));
  CppWebBrowser1->Navigate(platform::ContentPath(kQuestionPage));
  const QString key = FWorkList.at(FQuestionLine + exam::kKeyLine);
  if (exam::IsNumberQuestion(key)) {
    FRightSlot = exam::NumberKeySlot(key);
    ShowNumberPictures();
  } else {
    // The key and the two wrong pictures, in the order drawn.
    for (int i = 0; i < exam::kAnswerPositions; ++i) FPick[i] = FQuestionLine + exam::kKeyLine + i;
    const exam::Arrangement arrangement = exam::ArrangePictures(
        (RandomBelow(exam::kAnswerPositions) + FSecond) % exam::kAnswerPositions);
    FRightSlot = arrangement.rightSlot;
    TRxGIFAnimator* const pictures[] = {RxGIFAnimator1, RxGIFAnimator2, RxGIFAnimator3};
    for (int i = 0; i < exam::kAnswerPositions; ++i)
      LoadNamedPicture(pictures[i], FWorkList.at(FPick[arrangement.pick[i]]));
  }
  Panel1Resize();
  FAwaitingAnswer = true;
}

void TBil::ShowQuestion(int questions) {
  const int k = exam::PickQuestion(questions, RandomBelow(questions), FSecond);
  FQuestionLine = exam::QuestionLine(k);
  BuildQuestionPage(FWorkList.at(FQuestionLine), QStringLiteral("t1"));
  CppWebBrowser1->Navigate(platform::ContentPath(kQuestionPage));
}

void TBil::FinishBank() {
  SetText(Label5, Row().endText);
  FMode = tmFinished;
  HideQuestionArea();
}

void TBil::NextBankDrillRound() {
  TakeClockSecond();
  ResetDigitKeys();
  const int questions = exam::QuestionCount(FWorkList.size());
  if (questions == 0) {
    FinishBank();
    return;
  }
  SetText(Label5, Row().countText + QString::number(questions));
  ShowQuestion(questions);
  FRightSlot = exam::NumberKeySlot(FWorkList.at(FQuestionLine + exam::kKeyLine));
  ShowNumberPictures();
  Panel1Resize();
  FAwaitingAnswer = true;
}

void TBil::ShowLeaderboard() {
  PrepareLeaderboard();
  const QString path = platform::ContentPath(leaderboard::kTableFile);
  ClientDataSet1->SetIndexFieldNames(QStringLiteral("MillionMinusPM"));
  ClientDataSet1->LoadFromFile(path);
  DBGrid1->scrollToTop();
  FShowBoardPending = true;

  const int points = FSuccesses - FFailures;
  const leaderboard::Outcome outcome = leaderboard::EnterResult(
      ClientDataSet1->Records(), points, CurrentUserName, FPlayerNumber == 0);
  if (outcome.enters) {
    ClientDataSet1->SetRecords(outcome.table);
    ClientDataSet1->SaveToFile(path);
    ClientDataSet1->LoadFromFile(path);
  }
  Label4->setTextFormat(Qt::PlainText);
  SetText(Label4, outcome.message);
  Panel2Resize();
  FShowBoardPending = true;
}

void TBil::Panel2Resize() {
  // The page may be resized while it is still being built.
  if (!Panel2 || !Label4 || !DBGrid1 || !Button4) return;
  const int width = Panel2->width();
  Label4->move(width / 2 - Label4->width() / 2, 5);
  const int columns = DBGrid1->columnWidth(TClientDataSet::FieldFIO) +
                      DBGrid1->columnWidth(TClientDataSet::FieldPlusMinus);
  const int gridWidth = static_cast<int>(columns * 1.15);
  const int gridTop = Label4->y() + Label4->height() + 5;
  DBGrid1->move(width / 2 - gridWidth / 2, gridTop);
  Button4->move(width / 2 - Button4->width() / 2, Panel2->height() - Button4->height() - 10);
  DBGrid1->resize(gridWidth, std::max(0, Button4->y() - gridTop - 10));
}

void TBil::Button4Click() { close(); }

void TBil::HideQuestionArea() {
  CppWebBrowser1->setVisible(false);
  const int below = Panel1->height();
  CppWebBrowser1->move(CppWebBrowser1->x(), below);
  CppWebBrowser2->move(CppWebBrowser2->x(), below);
  CppWebBrowser3->move(CppWebBrowser3->x(), below);
  Label1->hide();
  HideAnswerPictures();
  // No turn is left: a digit key must not answer the last one again (a wrong
  // exam answer leaves its turn open until the next one is shown).
  FAwaitingAnswer = false;
  // The layout no longer runs: keep the closing message centred.
  Label5->move(Panel1->width() / 2 - Label5->width() / 2, Label5->y());
}

void TBil::HideAnswerPictures() {
  // Empty by now; hidden, they take no clicks that would offer a new turn
  // when none is left.
  RxGIFAnimator1->hide();
  RxGIFAnimator2->hide();
  RxGIFAnimator3->hide();
  RxGIFAnimator4->hide();
}

void TBil::FinishExam() {
  const int right = FSuccesses;
  const int wrong = FFailures;
  const bool passed = exam::ExamPassed(right, wrong, FExamQuestionCount);
  SetText(Label5, exam::ExamResultText(right, wrong, passed));
  HideQuestionArea();
  Button3->setText(exam::ExamEndCaption(passed));
  Panel1Resize();
  FMode = tmFinished;
  // The layout of the last run shows the subject picture again.
  HideAnswerPictures();
}

void TBil::FinishCompetition() {
  SetText(Label5, Row().endText);
  HideQuestionArea();
  SetText(Label3, QStringLiteral("Успешных ответов: ") + QString::number(FSuccesses));
  SetText(Label2, QStringLiteral("Неудачных ответов: ") + QString::number(FFailures));
  Label3->move(Panel1->width() - Label3->width() - 10, Label3->y());
  FMode = tmFinished;
  ShowLeaderboard();
}

void TBil::ShowNumberPictures() {
  RxGIFAnimator1->LoadFromFile(platform::ContentPath(exam::kNumberPictures[0]));
  RxGIFAnimator2->LoadFromFile(platform::ContentPath(exam::kNumberPictures[1]));
  RxGIFAnimator3->LoadFromFile(platform::ContentPath(exam::kNumberPictures[2]));
}

void TBil::LoadNamedPicture(TRxGIFAnimator* picture, const QString& name) {
  const std::optional<QString> relative = exam::PicturePath(name);
  if (!relative) {
    // No picture of its own: nothing of the question before may stay there.
    picture->Clear();
    return;
  }
  if (!platform::IsSafeFileName(name))
    throw platform::ContentError(QStringLiteral("Недопустимое имя рисунка \"%1\"").arg(name));
  const QString path = platform::ContentPath(*relative);
  if (!QFileInfo(path).isFile())
    throw platform::ContentError(QStringLiteral("Нет файла рисунка %1").arg(path));
  picture->LoadFromFile(path);
}

void TBil::PrepareLeaderboard() {
  if (!ClientDataSet1) ClientDataSet1 = new TClientDataSet(this);
  if (DBGrid1->model() != ClientDataSet1) ConfigureLeaderboardGrid(DBGrid1, ClientDataSet1);
}
