// The training window's question area of the banks and its second page, the
// leaderboard of the competition. The rules live in exambank.h and
// leaderboard.h; these methods only move them onto the window's controls.

#include "training/BILET.h"

#include "platform/contentpaths.h"
#include "platform/rxgifanimator.h"
#include "reading/CppWebBrowser.h"
#include "training/clientdataset.h"
#include "training/leaderboard.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include <algorithm>

void TBil::SetTallyTexts(const QString& successes, const QString& failures) {
  SetLabelText(Label3, successes);
  SetLabelText(Label2, failures);
}

void TBil::ShowFinalTallies(const QString& successes, const QString& failures) {
  SetTallyTexts(successes, failures);
  Label3->move(Panel1->width() - Label3->width() - 10, Label3->y());
}

void TBil::ShowQuestionArea() {
  RxGIFAnimator1->show();
  RxGIFAnimator2->show();
  RxGIFAnimator3->show();
  CppWebBrowser1->show();
}

void TBil::HideQuestionArea() {
  CppWebBrowser1->setVisible(false);
  const int below = Panel1->height();
  CppWebBrowser1->move(CppWebBrowser1->x(), below);
  CppWebBrowser2->move(CppWebBrowser2->x(), below);
  CppWebBrowser3->move(CppWebBrowser3->x(), below);
  Label1->hide();
  HideAnswerPictures();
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

void TBil::TurnToLeaderboard(bool atOnce) {
  if (atOnce) Notebook1->setCurrentWidget(Page2);
  ShowLeaderboard();
}

void TBil::ShowLeaderboard() {
  PrepareLeaderboard();
  const QString path = platform::ContentPath(leaderboard::kTableFile);
  ClientDataSet1->SetIndexFieldNames(QStringLiteral("MillionMinusPM"));
  ClientDataSet1->LoadFromFile(path);
  DBGrid1->scrollToTop();
  FShowBoardPending = true;

  const leaderboard::Outcome outcome = leaderboard::EnterResult(
      ClientDataSet1->Records(), FDrill->Counts().score(), CurrentUserName, FPlayerNumber == 0);
  if (outcome.enters) {
    ClientDataSet1->SetRecords(outcome.table);
    ClientDataSet1->SaveToFile(path);
    ClientDataSet1->LoadFromFile(path);
  }
  Label4->setTextFormat(Qt::PlainText);
  SetLabelText(Label4, outcome.message);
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

void TBil::PrepareLeaderboard() {
  if (!ClientDataSet1) ClientDataSet1 = new TClientDataSet(this);
  if (DBGrid1->model() != ClientDataSet1) ConfigureLeaderboardGrid(DBGrid1, ClientDataSet1);
}
