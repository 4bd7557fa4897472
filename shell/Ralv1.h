#pragma once
// The main window: an MDI frame with the menu, the button bar and the status
// bar. It owns the shared state other windows read through `Ralver` and is
// the hub of commands and of the notices the child windows send back.

#include "platform/colors.h"
#include "platform/notices.h"
#include "shell/commands.h"
#include "shell/session.h"
#include "training/traininglinks.h"
#include "users/recordfileio.h"
#include "users/serverfollow.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <span>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStackedWidget;
class QTimer;
class LearningAids;
class ProgressHub;
class SettingsStore;
class SpeedButton;
class TAboutBox;
class TAboutBox1;
class TBil;
namespace learning {
class HardestWindow;
}
class TFormPdd;
class TPasswordDlg;
class TRegist;
namespace learning {
class SearchWindow;
}
namespace learning {
class RulesSearchWindow;
}
namespace tickets {
class TicketsWindow;
}
class TZastavka;
namespace shell {
class MemoryFitter;
}

class TRalver : public QMainWindow, public platform::NoticeTarget {
  Q_OBJECT
 public:
  // `rows` are the commands the menu and the button bar are built from.
  explicit TRalver(QWidget* parent = nullptr,
                   std::span<const commands::Command> rows = commands::Table());
  ~TRalver() override;

  // Notices from the child windows and dialogs, delivered synchronously.
  void receiveNotice(int message) override;
  void receiveLearnerNotice(int message, const platform::NoticeLearner& learner) override;

  // Settings store.
  void LoadSettings();
  void SaveSettings();
  std::int32_t ReadSetting(const QString& name);
  void WriteSetting(const QString& name, std::int32_t value);
  // The stored background of the training window's panels.
  platform::ColorNumber PanelColor();
  void SetDefaultBounds();

  // Status bar panel text (panel 4 carries the learner's name).
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;
  int PanelWidth(int panel) const;
  void ShowHintInStatusBar(const QString& hint);

  // Colours as colour numbers, applied to their widgets.
  platform::ColorNumber WindowColor() const { return FWindowColor; }
  platform::ColorNumber NotebookColor() const { return FNotebookColor; }
  platform::ColorNumber StatusBarColor() const { return FStatusBarColor; }
  void SetWindowColor(platform::ColorNumber color);
  void SetNotebookColor(platform::ColorNumber color);
  void SetStatusBarColor(platform::ColorNumber color);

  // The record routine of the user files, handed to the windows that
  // read or write them.
  users::RecordFileIO& Records() { return FRecords; }
  users::LearnersFollower& LearnersFollower() { return *FLearnersFollower; }
  // What a training window takes from the main window.
  TrainingLinks LinksForTraining();

  QMdiArea* MdiArea() const { return FMdiArea; }
  // Adds a form as an MDI child; it frees itself when closed.
  void AddChild(QMdiSubWindow* child);

  // --- shared state ---
  int FontSize = 0;
  int DocKind = 0;
  QPointer<TFormPdd> DocWindow;
  QPointer<TZastavka> SplashWindow;
  QPointer<TBil> TrainingWindow;
  QPointer<tickets::TicketsWindow> TicketsWindow;  // "Билеты ПДД", one at a time
  // A reader, a splash, a training window is open: its pointer is set once
  // it is set up and cleared by its closing notice (or the command that
  // closes it), before its deferred delete.
  bool DocOpen() const { return !DocWindow.isNull(); }
  bool SplashOpen() const { return !SplashWindow.isNull(); }
  bool TrainingOpen() const { return !TrainingWindow.isNull(); }
  // The log-in dialog reported failure or cancel: no number step stands.
  bool LoginFailed() const { return FSession.state() == shell::Session::State::LoggedOut; }
  bool ResolutionOfferPending = false;
  bool FirstResize = false;
  // The log-in or registration dialog being shown; its outcome arrives in
  // the notice, never read from its fields.
  QPointer<TPasswordDlg> PasswordDlg;
  QPointer<TRegist> Regist;
  // The learners' progress: registrations, answers, statistics.
  std::unique_ptr<ProgressHub> Progress;
  // Review, stars, marathon runs, hardest questions, search.
  std::unique_ptr<LearningAids> Learning;
  // The memory model's fit to this installation's answers.
  shell::MemoryFitter* Fitter = nullptr;
  QPointer<learning::SearchWindow> SearchWindow;
  QPointer<learning::RulesSearchWindow> RulesSearchWindow;
  QPointer<learning::HardestWindow> HardestWindow;

  // --- menu ---
  QAction* Registr1 = nullptr;
  QAction* Ver1 = nullptr;
  QAction* NoKey1 = nullptr;
  QAction* ViklDial1 = nullptr;
  QAction* NewPol1 = nullptr;
  QAction* Animate1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* N6 = nullptr;
  QAction* Pdd1 = nullptr;
  QAction* TS1 = nullptr;
  QAction* DR1 = nullptr;
  QAction* ETS1 = nullptr;
  QAction* Doc1 = nullptr;
  QAction* N7 = nullptr;
  QAction* TTS1 = nullptr;
  QAction* TTS2 = nullptr;
  QAction* TDR1 = nullptr;
  QAction* TDR2 = nullptr;
  QAction* TETS1 = nullptr;
  QAction* TMP1 = nullptr;
  QAction* Turn1 = nullptr;
  QAction* Examen1 = nullptr;
  QAction* TicketByNumber1 = nullptr;
  QAction* TicketTopics1 = nullptr;
  QAction* TicketExam1 = nullptr;
  QAction* TicketMarathon1 = nullptr;
  QAction* TicketMistakes1 = nullptr;
  QAction* TicketReview1 = nullptr;
  QAction* TicketHardest1 = nullptr;
  QAction* TicketFavourites1 = nullptr;
  QAction* TicketSearch1 = nullptr;
  QAction* RulesSearch1 = nullptr;
  QAction* MyStatistics1 = nullptr;
  QAction* LearnersReport1 = nullptr;
  QAction* HidePanel1 = nullptr;
  QAction* N1 = nullptr;
  QAction* BackgroundColor1 = nullptr;
  QAction* ButtonPanelColor1 = nullptr;
  QAction* StatusBarColor1 = nullptr;
  QAction* TextPanel1 = nullptr;
  QAction* HelpPanel1 = nullptr;
  QAction* N2 = nullptr;
  QAction* MakeBig1 = nullptr;
  QAction* MakeLite1 = nullptr;
  QAction* WindowCascadeItem = nullptr;
  QAction* WindowTileItem = nullptr;
  QAction* WindowTileItem2 = nullptr;
  QAction* HelpAboutItem = nullptr;
  QAction* Help2 = nullptr;

  // --- button bar: SpeedButton<n> at index n, as many as the rows number
  // (index 0 and numbers no row uses stay empty); the program names them
  // through their commands ---
  std::vector<::SpeedButton*> SpeedButtons;
  // The button numbered `number`, or none.
  ::SpeedButton* Button(int number) const {
    return number > 0 && number < static_cast<int>(SpeedButtons.size())
               ? SpeedButtons[static_cast<size_t>(number)]
               : nullptr;
  }

  QStackedWidget* Notebook = nullptr;
  QWidget* NotebookPage1 = nullptr;
  QTimer* Timer1 = nullptr;

  // --- command handlers ---
  void Pdd1Click();
  void TS1Click();
  void DR1Click();
  void ETS1Click();
  void Doc1Click();
  void TTS1Click();
  void TDR1Click();
  void TTS2Click();
  void TDR2Click();
  void TETS1Click();
  void TMP1Click();
  void Turn1Click();
  void Examen1Click();
  // The menu "Билеты" (shell/Ralv1Tickets.cpp).
  void TicketByNumber1Click();
  void TicketTopics1Click();
  void TicketExam1Click();
  void TicketMarathon1Click();
  void TicketMistakes1Click();
  // The open "Билеты ПДД" window, or a new one; none when the bank cannot
  // be read (the window has said why).
  tickets::TicketsWindow* OpenTicketsWindow();
  // The learning aids (shell/Ralv1Learning.cpp).
  void SetupLearning();
  void UpdateReviewCount();
  void CloseLearningWindows();
  void TicketReview1Click();
  void TicketHardest1Click();
  void TicketFavourites1Click();
  void TicketSearch1Click();
  void RulesSearch1Click();
  // The learner's progress (shell/Ralv1Progress.cpp).
  void MyStatistics1Click();
  void LearnersReport1Click();
  // The report is the administrator's: its item shows only to him.
  void ShowProgressCommands();
  // A session runs from a successful log-in to the next change of user,
  // log-in of another learner or exit; the windows beyond the drills and
  // documents belong to it and close with it (SessionEnded).
  const shell::Session& session() const { return FSession; }
  bool SessionOpen() const { return FSession.isLoggedIn(); }
  // A change of user or the program's end.
  void EndSession();
  // The name panel shows the learner logged in, unless a training window
  // holds it.
  void ShowSessionName();
  void Ver1Click();
  void Registr1Click();
  void NewPol1Click();
  void SpeedButton14Click() {}
  void SpeedButton15Click();
  void Exit1Click();
  void WindowCascadeItemClick();
  void WindowTileItemClick();
  void WindowTileItem2Click();
  void HelpAbout1Execute();
  void Help2Click();
  // F1: the help at the section of the active window of the menu "Билеты".
  void HelpForWindow();
  void Timer1Timer();

  // --- appearance and input preferences ---
  void BackgroundColor1Click();
  void ButtonPanelColor1Click();
  void StatusBarColor1Click();
  void TextPanel1Click();
  void MakeBig1Click();
  void MakeLite1Click();
  // Hands "Вид"'s size to every window that shows text by it.
  void ApplyFontSize();
  void HidePanel1Click();
  void Animate1Click();
  void NoKey1Click();
  void ViklDial1Click();
  void NotebookClick();
  void NotebookDblClick();
  void OfferResolutionChange();

  void DisableContentCommands();
  void EnableContentCommands();

  void FormResize();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void writeBoundsAndColors(SettingsStore& store);
  void createMenu();
  void createButtonBar();
  void createStatusBar();
  void connectCommands();

  // Commands are named by their handler, rows of shell/commands.h.
  using Command = void (TRalver::*)();
  ::SpeedButton* ButtonOf(Command command) const;
  void SetCommandEnabled(Command command, bool enabled);
  // Every command of the groups (commands::Group bits).
  void SetGroupEnabled(unsigned groups, bool enabled);
  // The document command that shows `kind`.
  void SetDocumentEnabled(int kind, bool enabled);
  void ShowDocKind(int kind);
  void ShowLoginFailed();
  void OpenDocReader();
  void OpenTraining(int mode);

  void UMDocClosed();
  void UMSplashClosed();
  void UMLoginFailed();
  void UMNumberAccepted();
  // `learner` is what the dialog said of the learner; none for a bare notice.
  void Notice(int message, const platform::NoticeLearner* learner);
  void UMLoginOk(const platform::NoticeLearner* checked);
  void UMRegFailed();
  void UMRegDone(const platform::NoticeLearner* registered);
  void UMRegCancelled();
  void UMTrainingClosed();
  // What the session's transitions bring beyond the Parts' commands.
  void SessionStarted(int number, const QString& name);
  void SessionEnded();

  // The rows the menu and the button bar were built from.
  std::span<const commands::Command> FCommands;
  shell::Session FSession;
  users::RecordFileIO FRecords;
  // The names list and number file following the classroom server's.
  users::LearnersFollower* FLearnersFollower = nullptr;
  // Kept from one training window to the next, as the record routine keeps
  // its buffers.
  QString FLastPlayerName;
  QMdiArea* FMdiArea = nullptr;
  QLabel* FPanels[5] = {};
  platform::ColorNumber FWindowColor = 16720418;
  platform::ColorNumber FNotebookColor = platform::clInfoBk;
  platform::ColorNumber FStatusBarColor = platform::clInfoBk;
  // The one colour chooser opens on the colour last chosen in the run.
  QColor FLastChosenColor = Qt::black;
  bool FPlacedOnScreen = false;
};

// The main window, reachable from every unit.
extern TRalver* Ralver;
