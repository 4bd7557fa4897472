// The menu "Билеты": each command opens the one "Билеты ПДД" window (or
// brings it forward) and starts what it names there. The window belongs to
// the session of the learner logged in: none opens while nobody is.

#include "shell/Ralv1.h"

#include "desk/homework.h"
#include "platform/platform.h"
#include "progress/progresshub.h"
#include "shell/learningaids.h"
#include "tickets/ticketswindow.h"

#include <QMdiArea>

#include <memory>

namespace {

tickets::TicketsWindow* ticketsWindow(TRalver& hub) { return hub.OpenTicketsWindow(); }

}  // namespace

tickets::TicketsWindow* TRalver::OpenTicketsWindow() {
  TRalver& hub = *this;
  if (!hub.SessionOpen()) return nullptr;
  if (tickets::TicketsWindow* open = hub.TicketsWindow) {
    if (open->isMinimized()) open->showMaximized();
    hub.MdiArea()->setActiveSubWindow(open);
    return open;
  }
  auto window = std::make_unique<tickets::TicketsWindow>();
  if (!window->LoadBank()) return nullptr;
  // Every answer and set goes to the learner's progress, which colours the
  // ticket grid.
  window->setEventSink(hub.Progress.get());
  window->setTicketColorProvider([&hub](int ticket) { return hub.Progress->ticketMark(ticket); });
  window->setStudyHooks(hub.Learning.get());
  window->setTaskProvider([&hub] {
    QStringList lines;
    for (const desk::TaskProgress& task : hub.Progress->myOpenTasks())
      lines << desk::TaskLine(task);
    return lines;
  });
  window->SetFontSize(hub.FontSize);
  tickets::TicketsWindow* shown = window.release();
  hub.AddChild(shown);
  hub.TicketsWindow = shown;
  shown->showMaximized();
  return shown;
}

void TRalver::TicketByNumber1Click() {
  if (tickets::TicketsWindow* window = ticketsWindow(*this)) window->showTicketGrid();
}

void TRalver::TicketTopics1Click() {
  if (tickets::TicketsWindow* window = ticketsWindow(*this)) window->showTopics();
}

void TRalver::TicketExam1Click() {
  if (tickets::TicketsWindow* window = ticketsWindow(*this)) window->startExam();
}

void TRalver::TicketMarathon1Click() {
  if (tickets::TicketsWindow* window = ticketsWindow(*this)) window->startMarathon();
}

void TRalver::TicketMistakes1Click() {
  if (!SessionOpen()) return;
  // Whether any mistake is on the list would tell on a running exam.
  if (TicketsWindow && !TicketsWindow->askToLeaveExam()) return;
  const QStringList mistakes = Progress->mistakeQuestions();
  if (mistakes.isEmpty()) {
    platform::showMessage(QStringLiteral("Работа над ошибками"),
                          QStringLiteral("Ошибок для работы нет."));
    return;
  }
  if (tickets::TicketsWindow* window = ticketsWindow(*this))
    window->startQuestions(mistakes, QStringLiteral("Работа над ошибками"),
                           tickets::StudyMode::Mistakes);
}
