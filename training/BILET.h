#pragma once
// The training window: every drill, the exam and the competition run in it.
// "Page1" is the drill surface, "Page2" the leaderboard of the competition.
// The window holds the controls, their layout and the closing protocol;
// the drill of its mode (training/drills/) holds the turns and shows them
// through the window.

#include "platform/colors.h"
#include "platform/notices.h"
#include "training/drills/drill.h"
#include "training/traininglinks.h"
#include "training/trainingmode.h"

#include <QMdiSubWindow>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <random>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QWidget;
class TCppWebBrowser;
class TClientDataSet;
class TRxGIFAnimator;

class TBil : public QMdiSubWindow, public training::DrillScreen {
  Q_OBJECT
 public:
  explicit TBil(TrainingLinks links = {}, QWidget* parent = nullptr);
  ~TBil() override;

  // --- window life and shared operations ---
  void SetupMode(TrainingMode mode, platform::OwnerWnd owner);
  // What others may change: the size of the texts (labels and question
  // pages), the panels' background and the window's own background.
  void SetFontSize(int size);
  void SetPanelColor(platform::ColorNumber color);
  void SetBackgroundColor(platform::ColorNumber color);
  void Panel1Resize();
  int RandomBelow(int n) override;
  void TakeClockSecond();
  void BuildQuestionPage(const QString& bodyText, const QString& pageName);

  // The drill the window runs, and the mode its turns run in (tmFinished
  // once it is over).
  training::Drill& Drill() const { return *FDrill; }
  int Mode() const { return FDrill->Mode(); }

  // --- the learner's input, handed to the drill ---
  void ComboBox1Change();
  void RxGIFAnimator1Click();
  void RxGIFAnimator2Click();
  void RxGIFAnimator3Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Timer1Timer();
  void ResetDigitKeys() override;

  // --- the leaderboard page ---
  void ShowLeaderboard();
  void Panel2Resize();
  void Button4Click();

  // --- state ---
  platform::OwnerWnd FOwnerWnd = nullptr;
  int FSecond = 0;
  bool FShowBoardPending = false;
  // The one font size of the window, set by SetFontSize.
  int FFontSize = 8;
  // The current user number taken when the window was created; 0 is the
  // administrator. A log-in or registration while the window is open moves
  // the shared record buffer, never the player.
  int FPlayerNumber = 0;
  // The player's full name, read with the number; a failed read keeps the
  // name the last window read (TrainingLinks::lastPlayerName).
  QString CurrentUserName;
  TrainingLinks FLinks;

  // --- controls ---
  QStackedWidget* Notebook1 = nullptr;
  QWidget* Page1 = nullptr;
  QWidget* Page2 = nullptr;
  QWidget* Panel1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label5 = nullptr;
  TRxGIFAnimator* RxGIFAnimator1 = nullptr;
  TRxGIFAnimator* RxGIFAnimator2 = nullptr;
  TRxGIFAnimator* RxGIFAnimator3 = nullptr;
  TRxGIFAnimator* RxGIFAnimator4 = nullptr;
  TCppWebBrowser* CppWebBrowser1 = nullptr;
  TCppWebBrowser* CppWebBrowser2 = nullptr;
  TCppWebBrowser* CppWebBrowser3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* Label4 = nullptr;
  QTableView* DBGrid1 = nullptr;
  TClientDataSet* ClientDataSet1 = nullptr;
  QPushButton* Button4 = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // --- what the drill shows (training::DrillScreen) ---
  int NewClockSecond() override;
  void ShowGroupChooser(const QStringList& entries, const QString& prompt) override;
  void HideGroupChooser() override;
  void SetInstruction(const QString& text) override;
  void ShowInstruction() override;
  void SetCount(const QString& text) override;
  void SetTallyTexts(const QString& successes, const QString& failures) override;
  void ShowFinalTallies(const QString& successes, const QString& failures) override;
  void SetFinishCaption(const QString& caption) override;
  void LoadAnswerPicture(int slot, const QString& path) override;
  void ClearAnswerPicture(int slot) override;
  void LoadSubjectPicture(const QString& path) override;
  void ClearSubjectPicture() override;
  void ShowPage(int slot, const QString& text) override;
  void SetSlotVisible(int slot, bool visible) override;
  void ShowQuestionArea() override;
  void HideQuestionArea() override;
  void HideAnswerPictures() override;
  void OfferNewTurn(bool removal) override;
  void WithdrawOffers() override;
  void Relayout() override;
  void TurnToLeaderboard(bool atOnce) override;

 private:
  void FormCreate();
  // A panel filling the page, laid out again when resized.
  QWidget* NewPanel(QWidget* page, const QString& name);
  void CreatePage1();
  void CreatePage2();
  void FormClose();

  TRxGIFAnimator* AnswerPicture(int slot) const;
  TCppWebBrowser* TextView(int slot) const;
  void SetLabelText(QLabel* label, const QString& text);
  // Names the controls for a screen reader after what the drill shows.
  void NameControls();
  // The answer positions and their pages under the subject picture, or
  // beside the pictures of the names drills; then the buttons below them.
  void LayOutUnderSubject(int W, int H, const training::DrillLayout& layout);
  void LayOutBesidePictures(int H);
  void LayOutButtons(int W, int H, const training::DrillLayout& layout);
  // Makes the leaderboard's table and shows it in the grid, once.
  void PrepareLeaderboard();

  std::unique_ptr<training::Drill> FDrill;
  std::mt19937 FRandom;
  bool FCloseNoticeSent = false;
};
