// The learner's session and his progress in the menu "Билеты": his
// statistics and, for the administrator, the report over every learner.

#include "shell/Ralv1.h"

#include "platform/platform.h"
#include "progress/progresshub.h"
#include "shell/commands.h"
#include "shell/memoryfitter.h"
#include "tickets/ticketswindow.h"
#include "users/userfiles.h"

#include <QAction>

namespace {

// The status bar's panel that carries the learner's name.
constexpr int kNamePanel = 4;

// A name in the status bar needs a screen wider than this, as the training
// window has it.
constexpr int kNarrowScreen = 600;

}  // namespace

// The learner's results already hold the answers of a running exam: they
// are shown only once it is left.
void TRalver::MyStatistics1Click() {
  if (!SessionOpen() || (TicketsWindow && !TicketsWindow->askToLeaveExam())) return;
  Progress->openMyStatistics();
}

void TRalver::LearnersReport1Click() {
  if (!SessionOpen() || (TicketsWindow && !TicketsWindow->askToLeaveExam())) return;
  Progress->openReport();
}

void TRalver::ShowProgressCommands() { LearnersReport1->setVisible(Progress->isAdministrator()); }

void TRalver::SessionStarted(int number, const QString& name) {
  Progress->learnerLoggedIn(number, name);
  // The weekly fit of the memory model, off the GUI thread.
  if (Progress->learner() && Progress->learner()->id != 0)
    Fitter->startIfDue(Progress->learner()->id);
  // The commands of "Билеты" follow the drills, which the log-in has set.
  SetGroupEnabled(commands::gSession, TTS1->isEnabled());
  ShowProgressCommands();
  ShowSessionName();
}

void TRalver::EndSession() {
  // With nobody logged in, what was copied meanwhile goes all the same.
  if (!FSession.logOut()) platform::current().clearOwnClipboardText();
}

void TRalver::SessionEnded() {
  CloseLearningWindows();
  if (tickets::TicketsWindow* tickets = TicketsWindow.data()) {
    // The exam under way counts as not passed; then nothing is left to ask.
    if (tickets->hasRunningExam()) tickets->abandonRunningExam();
    // Forgotten before its deferred delete, so no later command reuses it.
    TicketsWindow.clear();
    tickets->close();
  }
  Progress->learnerLoggedOut();
  SetGroupEnabled(commands::gSession, false);
  ShowProgressCommands();
  SetPanelText(kNamePanel, QString());
  // What this learner copied is not left for the next one to paste.
  platform::current().clearOwnClipboardText();
}

void TRalver::ShowSessionName() {
  if (!SessionOpen() || TrainingOpen()) return;
  if (platform::current().screenSize().width() > kNarrowScreen)
    SetPanelText(kNamePanel, Progress->learner()->name);
}
