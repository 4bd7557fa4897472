#pragma once
// The training window: every drill, the exam and the competition run in it.
// "Page1" is the drill surface, "Page2" the leaderboard of the competition.

#include "platform/colors.h"
#include "platform/notices.h"
#include "training/exambank.h"
#include "training/traininglinks.h"
#include "training/trainingmode.h"

#include <QMdiSubWindow>
#include <QSet>
#include <QStringList>

#include <cstdint>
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

// The full name of the logged-in learner, read when a training window opens.
extern QString CurrentUserName;

class TBil : public QMdiSubWindow {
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
  int RandomBelow(int n);
  void TakeClockSecond();
  void ShowChoices(bool visible);
  void BuildQuestionPage(const QString& bodyText, const QString& pageName);

  // --- name and placement drills ---
  void ComboBox1Change();
  void NextNameRound();
  void ShowPicturesInOrder();
  void NextPlacementRound();

  // --- answering ---
  void CheckAnswer(int position);
  void RxGIFAnimator1Click();
  void RxGIFAnimator2Click();
  void RxGIFAnimator3Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Timer1Timer();
  void ResetDigitKeys();

  // --- exam, competition and bank drills ---
  void SetupExamMode();       // modes 5 and 7, after the common first steps
  void SetupBankDrillMode();  // modes 6 and 8, after the common first steps
  void LoadExamBank();
  void DrawExamQuestions();
  void NextExamRound();
  void NextBankDrillRound();
  void ShowLeaderboard();
  void Panel2Resize();
  void Button4Click();

 private:
  // Hides the question page once the questions have run out.
  void HideQuestionArea();
  void HideAnswerPictures();
  void FinishExam();
  void FinishCompetition();
  // The drill's bank has run out.
  void FinishBank();
  // Picks one of the `questions` questions left and shows its text page.
  void ShowQuestion(int questions);
  void ShowNumberPictures();
  // Loads the picture a bank line names into an answer picture, or clears
  // the picture when the name stands for none.
  void LoadNamedPicture(TRxGIFAnimator* picture, const QString& name);
  // Makes the leaderboard's table and shows it in the grid, once.
  void PrepareLeaderboard();
  // Questions in the exam just drawn: twenty, or all of a smaller bank.
  int FExamQuestionCount = exam::kExamQuestions;

 public:
  // --- exam, competition and bank drills end ---

  // --- state ---
  platform::OwnerWnd FOwnerWnd = nullptr;
  int FMode = 0;
  QStringList FWorkList;
  QStringList FAllLines;
  // Codes of the name drill's list whose picture another code shares.
  QSet<QString> FSharedPictures;
  QStringList FFileLines;
  int FGroup = 0;
  int FSecond = 0;
  int FPick[3] = {0, 0, 0};
  int FPlace[3] = {0, 0, 0};
  int FStep = 0;
  int FRightPos = 0;
  int FQuestionLine = 0;
  int FRightSlot = 0;
  int FSuccesses = 0;
  int FFailures = 0;
  bool FAwaitingAnswer = false;
  bool FShowBoardPending = false;
  // The one font size of the window, set by SetFontSize.
  int FFontSize = 8;
  // The current user number taken when the window was created; 0 is the
  // administrator. A log-in or registration while the window is open moves
  // the shared record buffer, never the player.
  int FPlayerNumber = 0;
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

 private:
  void FormCreate();
  void CreatePage1();
  void CreatePage2();
  void FormClose();

  // The row of the mode in the table of modes.
  const training::ModeRow& Row() const;
  // The set-up of the names and placement drills.
  void SetupListDrillMode();
  // Shows how many items are left, or that they have run out (true).
  bool ListRunOut(int itemsLeft);
  // The answer position that is right in the turn on show.
  int RightPosition() const;
  // The list file of modes 1-4, resolved in the content tree.
  QString ListFilePath() const;
  // The picture of a sign (modes 1, 3) or a marking (modes 2, 4) by code.
  QString ItemPicturePath(const QString& code) const;
  QString ItemPictureName(const QString& code) const;
  // Builds page "t<i+1>" from the text and shows it in text view i.
  void ShowQuestionPage(int slot, const QString& text);
  TRxGIFAnimator* AnswerPicture(int slot) const;
  TCppWebBrowser* TextView(int slot) const;
  // Shows or hides one answer position: its picture and its text view.
  void SetSlotVisible(int slot, bool visible);
  // The turn on show belongs to a list being replaced: it takes no answers
  // and shows nothing of itself.
  void DiscardTurn();
  // A turn whose pictures or pages failed to load takes no answers; the
  // learner may try a new one.
  void AbandonTurn();
  void SetLabelText(QLabel* label, const QString& text);
  // Names the controls for a screen reader after what they show in FMode.
  void NameControls();
  void Answer(int position);

  std::mt19937 FRandom;
  // Answer positions the placement turn offers (fewer than three when the
  // group holds too few distinct rules).
  int FSlotCount = 3;
  bool FCloseNoticeSent = false;
};
