// Commands of the main window and the notices of its child windows. The
// log-in notices are translated into the session's transitions here; the
// enabled state of the commands follows them.

#include "shell/Ralv1.h"

#include "platform/contentpaths.h"
#include "platform/errorhandler.h"
#include "platform/platform.h"
#include "progress/progresshub.h"
#include "reading/ABOUT.h"
#include "reading/HELP.h"
#include "reading/PDD.h"
#include "reading/Zast.h"
#include "shell/cascade.h"
#include "shell/commands.h"
#include "tickets/ticketswindow.h"
#include "training/BILET.h"
#include "users/Password.h"
#include "users/REGISTR.h"
#include "users/userfiles.h"
#include "users/userfileslock.h"
#include "widgets/speedbutton.h"

#include <QAction>
#include <QMdiArea>

#include <optional>

using namespace platform;

::SpeedButton* TRalver::ButtonOf(Command command) const {
  return Button(commands::Of(FCommands, command).button.number);
}

namespace {
void SetRowEnabled(TRalver& window, const commands::Command& row, bool enabled) {
  if (row.item) (window.*row.item)->setEnabled(enabled);
  if (row.button.number) window.Button(row.button.number)->setEnabled(enabled);
}
}  // namespace

void TRalver::SetCommandEnabled(Command command, bool enabled) {
  SetRowEnabled(*this, commands::Of(FCommands, command), enabled);
}

void TRalver::SetGroupEnabled(unsigned groups, bool enabled) {
  for (const commands::Command& row : FCommands)
    if (row.groups & groups)
      SetRowEnabled(*this, row, enabled && (SessionOpen() || !(row.groups & commands::gSession)));
}

void TRalver::SetDocumentEnabled(int kind, bool enabled) {
  for (const commands::Command& row : FCommands)
    if ((row.groups & commands::gDocuments) && row.docKind == kind)
      SetRowEnabled(*this, row, enabled);
}

void TRalver::DisableContentCommands() { SetGroupEnabled(commands::gContent, false); }

void TRalver::EnableContentCommands() { SetGroupEnabled(commands::gContent, true); }

void TRalver::ShowLoginFailed() {
  showMessage(QStringLiteral("Ошибка"), QStringLiteral(" Вход в систему неудачен. Повторите.\n"));
}

namespace {
// Forgotten before it closes, so its closing notice finds it gone.
void CloseSplashOf(QPointer<TZastavka>& splash) {
  if (TZastavka* open = splash.data()) {
    splash.clear();
    open->CloseSplash();
  }
}
}  // namespace

void TRalver::OpenDocReader() {
  if (!DocOpen()) {
    auto* reader = new TFormPdd();
    AddChild(reader);
    DocWindow = reader;
    reader->showMaximized();
  }
  DocWindow->ShowKind(this, DocKind);
  CloseSplashOf(SplashWindow);
}

void TRalver::OpenTraining(int mode) {
  DisableContentCommands();
  auto* training = new TBil(LinksForTraining());
  AddChild(training);
  // The size comes first: the set-up already writes question pages.
  training->SetFontSize(FontSize);
  training->SetupMode(static_cast<TrainingMode>(mode), this);
  training->Panel1Resize();
  TrainingWindow = training;
  training->showMaximized();
  CloseSplashOf(SplashWindow);
  if (DocOpen()) DocWindow->CloseReader();
  DocWindow.clear();
}

TrainingLinks TRalver::LinksForTraining() {
  return {
      .records = &FRecords,
      .lastPlayerName = &FLastPlayerName,
      .showLearnerName = [this](const QString& name) { SetPanelText(4, name); },
      .digitKeysAnswer = [this] { return NoKey1->isChecked(); },
      .panelColor = PanelColor(),
  };
}

void TRalver::ShowDocKind(int kind) {
  DocKind = kind;
  // Every document but the one on show stays at hand.
  SetGroupEnabled(commands::gDocuments, true);
  SetDocumentEnabled(kind, false);
  OpenDocReader();
}

void TRalver::Pdd1Click() { ShowDocKind(dkRules); }
void TRalver::TS1Click() { ShowDocKind(dkSigns); }
void TRalver::DR1Click() { ShowDocKind(dkMarkings); }
void TRalver::ETS1Click() { ShowDocKind(dkFaults); }
void TRalver::Doc1Click() { ShowDocKind(dkRecords); }

void TRalver::TTS1Click() { OpenTraining(tmSignNames); }
void TRalver::TDR1Click() { OpenTraining(tmMarkingNames); }
void TRalver::TTS2Click() { OpenTraining(tmSignPlacement); }
void TRalver::TDR2Click() { OpenTraining(tmMarkingRules); }
void TRalver::TETS1Click() { OpenTraining(tmVehicleAdmission); }
void TRalver::TMP1Click() { OpenTraining(tmFirstAid); }
void TRalver::Turn1Click() { OpenTraining(tmCompetition); }
void TRalver::Examen1Click() { OpenTraining(tmExam); }

void TRalver::Ver1Click() {
  // A folder that takes no write would fail the number step with the
  // record routine's box on the file; one box names the folder instead.
  if (const QString problem = ReadOnlyBaseProblem(); !problem.isEmpty()) {
    showMessage(QStringLiteral("Вход в систему"), problem);
    return;
  }
  SetCommandEnabled(&TRalver::Ver1Click, false);
  // Read again while the number is typed: the check step and the session
  // take the name from the list.
  FLearnersFollower->follow();
  // The lock of the user files goes from the number step's write to the
  // check step's reads: the check step reads the number this log-in stored.
  std::optional<users::UserFilesLock> lock;
  {
    TPasswordDlg dialog(FRecords, this);
    PasswordDlg = &dialog;
    dialog.PrepareNumberStep(this);
    current().showModal(dialog);
    lock = dialog.TakeUserFilesLock();
  }
  if (LoginFailed()) return;
  {
    TPasswordDlg dialog(FRecords, this);
    PasswordDlg = &dialog;
    dialog.HoldUserFilesLock(std::move(lock));
    dialog.PrepareCheckStep(this);
    current().showModal(dialog);
  }
  // A check step that ended without an outcome logs nobody in.
  FSession.failLogIn();
}

void TRalver::Registr1Click() {
  SetCommandEnabled(&TRalver::Registr1Click, false);
  NewPol1->setEnabled(true);
  TRegist dialog(FRecords, this);
  Regist = &dialog;
  dialog.SetOwnerWnd(this);
  current().showModal(dialog);
}

void TRalver::NewPol1Click() {
  // The learner's running exam is theirs: it asks before anyone else comes.
  if (TicketsWindow && !TicketsWindow->askToLeaveExam()) return;
  EndSession();
  showMessage(QStringLiteral("Разрешение получено"),
              QStringLiteral("     Вы можете вновь войти \nв систему по обычным правилам"));
  if (TrainingOpen()) TrainingWindow->close();
  if (DocOpen()) DocWindow->CloseReader();
  SetGroupEnabled(commands::gDocuments | commands::gDrills, false);
  SetCommandEnabled(&TRalver::Registr1Click, true);
  SetCommandEnabled(&TRalver::Ver1Click, true);
  // The competition's button only: its menu item keeps its state.
  ButtonOf(&TRalver::Turn1Click)->setEnabled(true);
  NewPol1->setEnabled(false);
  ButtonOf(&TRalver::SpeedButton14Click)->setEnabled(false);
}

void TRalver::SpeedButton15Click() {
  if (DocOpen()) DocWindow->CloseReader();
}

void TRalver::Exit1Click() { close(); }

void TRalver::WindowCascadeItemClick() { CascadeChildren(FMdiArea); }

void TRalver::WindowTileItemClick() {
  // Tiling horizontally: the children stacked one above the other, full width.
  const auto children = FMdiArea->subWindowList();
  if (children.isEmpty()) return;
  const QSize area = FMdiArea->viewport()->size();
  const int height = area.height() / static_cast<int>(children.size());
  std::vector<QRect> places;
  for (int i = 0; i < children.size(); ++i)
    places.emplace_back(0, i * height, area.width(), height);
  PlaceChildren(children, places);
}

void TRalver::WindowTileItem2Click() {
  // Tiling vertically: the children side by side, full height.
  const auto children = FMdiArea->subWindowList();
  if (children.isEmpty()) return;
  const QSize area = FMdiArea->viewport()->size();
  const int width = area.width() / static_cast<int>(children.size());
  std::vector<QRect> places;
  for (int i = 0; i < children.size(); ++i) places.emplace_back(i * width, 0, width, area.height());
  PlaceChildren(children, places);
}

void TRalver::HelpAbout1Execute() {
  ButtonOf(&TRalver::HelpAbout1Execute)->setEnabled(false);
  {
    TAboutBox box(this);
    current().showModal(box);
  }
  ButtonOf(&TRalver::HelpAbout1Execute)->setEnabled(true);
}

void TRalver::Help2Click() {
  ButtonOf(&TRalver::Help2Click)->setEnabled(false);
  {
    TAboutBox1 help(this);
    current().showModal(help);
  }
  ButtonOf(&TRalver::Help2Click)->setEnabled(true);
}

void TRalver::Timer1Timer() {
  if (!SplashOpen() && !DocOpen() && !TrainingOpen()) {
    auto* splash =
        new TZastavka(Animate1->isChecked() ? SplashMotion::Still : SplashMotion::Animated);
    AddChild(splash);
    SplashWindow = splash;
    splash->SetOwnerWnd(this);
    splash->showMaximized();
  }
  if (ResolutionOfferPending) {
    ResolutionOfferPending = false;
    if (!ViklDial1->isChecked()) OfferResolutionChange();
  }
}

void TRalver::receiveNotice(int message) { Notice(message, nullptr); }

void TRalver::receiveLearnerNotice(int message, const NoticeLearner& learner) {
  Notice(message, &learner);
}

void TRalver::Notice(int message, const NoticeLearner* learner) {
  switch (message) {
    case UM_DOCCLOSED:
      UMDocClosed();
      break;
    case UM_SPLASHCLOSED:
      UMSplashClosed();
      break;
    case UM_LOGINFAILED:
      UMLoginFailed();
      break;
    case UM_NUMBERACCEPTED:
      UMNumberAccepted();
      break;
    case UM_LOGINOK:
      UMLoginOk(learner);
      break;
    case UM_REGFAILED:
      UMRegFailed();
      break;
    case UM_REGDONE:
      UMRegDone(learner);
      break;
    case UM_REGCANCELLED:
      UMRegCancelled();
      break;
    case UM_TRAININGCLOSED:
      UMTrainingClosed();
      break;
    default:
      break;
  }
}

void TRalver::UMDocClosed() {
  SetDocumentEnabled(DocKind, true);
  DocWindow.clear();
}

void TRalver::UMSplashClosed() { SplashWindow.clear(); }

void TRalver::UMLoginFailed() {
  SetCommandEnabled(&TRalver::Ver1Click, true);
  ShowLoginFailed();
  FSession.failLogIn();
}

void TRalver::UMNumberAccepted() { FSession.acceptNumber(); }

void TRalver::UMLoginOk(const NoticeLearner* checked) {
  std::optional<int> read;
  if (const std::optional<users::UserFilesLock> lock = users::UserFilesLock::Take())
    read = FRecords.ReadInt(NomerFileName, kCurrentUserNumberOffset);
  if (!read) {
    ShowLoginFailed();
    SetCommandEnabled(&TRalver::Ver1Click, true);
    FSession.failLogIn();
    return;
  }
  // The number whose password the check step tested: the file may hold by
  // now the number another program on the tree stored for its own log-in.
  const int number = checked ? checked->number : *read;
  SetCommandEnabled(&TRalver::Registr1Click, false);
  showMessage(QStringLiteral("Hello."),
              QStringLiteral(" Программа Ралв готова к работе с Вами.\n"));
  // An open training window keeps the study commands off until it closes:
  // there is only ever one.
  if (!TrainingOpen()) EnableContentCommands();
  NewPol1->setEnabled(true);
  // The learner with his name as the list has it now; a list that cannot be
  // read logs nobody in.
  RunGuarded([this, number] { FSession.logIn(number, UserNameOf(ReadUserNames(), number)); });
  FSession.failLogIn();
}

void TRalver::UMRegFailed() {
  showMessage(QStringLiteral("Ошибка."),
              QStringLiteral("Ошибка при регистрации.\nПопробуйте повторить попытку\n"));
  SetCommandEnabled(&TRalver::Registr1Click, true);
  NewPol1->setEnabled(false);
}

void TRalver::UMRegDone(const NoticeLearner* registered) {
  SetCommandEnabled(&TRalver::Registr1Click, false);
  NewPol1->setEnabled(true);
  // The number this registration handed out and the name it stored: the
  // number file may hold by now another program's registration. (A bare
  // notice takes the number handed out last.)
  RunGuarded([this, registered] {
    if (registered) {
      Progress->learnerRegistered(registered->number, registered->name);
      return;
    }
    const std::optional<int> number = FRecords.ReadInt(NomerFileName, kLastUserNumberOffset);
    if (!number) return;
    Progress->learnerRegistered(*number, UserNameOf(ReadUserNames(), *number));
  });
}

void TRalver::UMRegCancelled() {
  SetCommandEnabled(&TRalver::Registr1Click, true);
  NewPol1->setEnabled(false);
}

void TRalver::UMTrainingClosed() {
  EnableContentCommands();
  ButtonOf(&TRalver::SpeedButton15Click)->setEnabled(true);
  TrainingWindow.clear();
  ShowSessionName();
}
