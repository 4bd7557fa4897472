// The learning aids in the menu "Билеты": today's review, the hardest
// questions, the starred ones and the search, each drilled in the one
// "Билеты ПДД" window.

#include "shell/Ralv1.h"

#include "learning/hardestwindow.h"
#include "learning/rulessearchwindow.h"
#include "learning/searchwindow.h"
#include "platform/errorhandler.h"
#include "platform/platform.h"
#include "progress/progresshub.h"
#include "reading/CppWebBrowser.h"
#include "reading/HELP.h"
#include "shell/helpsections.h"
#include "shell/learningaids.h"
#include "shell/memoryfitter.h"
#include "shell/memorypanel.h"
#include "shell/settingsstore.h"
#include "tickets/ticketswindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>

namespace {

const QString kReviewCaption = QStringLiteral("Повторение на сегодня");
const QString kFavouritesCaption = QStringLiteral("Избранное");

// The lines of the hardest lists: where each question stands, how often it
// went wrong, what it asks.
learning::HardestWindow::List ListOf(const std::vector<learning::HardQuestion>& hard,
                                     const tickets::TicketBank& bank) {
  learning::HardestWindow::List list;
  for (const learning::HardQuestion& h : hard) {
    const int q = bank.indexOf(h.question);
    if (q < 0) continue;
    const tickets::TicketQuestion& question = bank.questions[static_cast<size_t>(q)];
    list.ids << h.question;
    list.lines << QStringLiteral("Билет %1, вопрос %2 (%3): %4")
                      .arg(question.ticket)
                      .arg(question.number)
                      .arg(learning::MistakesText(h), question.text);
  }
  return list;
}

}  // namespace

void TRalver::SetupLearning() {
  Learning = std::make_unique<LearningAids>(*Progress);
  Learning->setSearchOpener([this] { TicketSearch1Click(); });
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  help->setContext(Qt::ApplicationShortcut);
  connect(help, &QShortcut::activated, this, platform::Guard(this, &TRalver::HelpForWindow));
  Progress->setPassChanceProvider([this](progress::ProgressStore& store, int learner) {
    return Learning->passChance(store, learner);
  });
  Progress->setViewFontSize([this] { return FontSize; });
  if (SettingsStore settings; settings.keyExists())
    if (const auto percent = settings.read(settingkeys::kRetention))
      Learning->setRetention(*percent / 100.0);
  Fitter = new shell::MemoryFitter([this] { return Progress->store(); }, this);
  connect(Fitter, &shell::MemoryFitter::finished, this, [this] {
    Learning->memoryRefitted();
    UpdateReviewCount();
  });
  Progress->setMyStatisticsPanel([this]() -> QWidget* {
    return new shell::MemoryPanel(
        Learning->retention(),
        [this](double retention) {
          Learning->setRetention(retention);
          WriteSetting(settingkeys::kRetention, qRound(Learning->retention() * 100));
          UpdateReviewCount();
        },
        Progress->isAdministrator() ? Fitter : nullptr,
        [this] {
          if (Progress->isAdministrator()) Fitter->start(Progress->learner()->id);
        });
  });
  Progress->setAnswerObserver([this](const TicketAnswerEvent& answer) {
    Learning->answerGiven(answer);
    UpdateReviewCount();
  });
  // The count of today's review is read each time the menu opens.
  for (QObject* owner : TicketReview1->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(owner))
      connect(menu, &QMenu::aboutToShow, this, &TRalver::UpdateReviewCount);
}

void TRalver::UpdateReviewCount() {
  const qsizetype due = Progress->learner() ? Learning->dueToday().size() : 0;
  TicketReview1->setText(due > 0 ? QStringLiteral("%1 (%2)").arg(kReviewCaption).arg(due)
                                 : kReviewCaption);
}

// Forgotten before their deferred delete, so the next learner's command opens
// a window of their own rather than raising a closed one.
void TRalver::CloseLearningWindows() {
  if (learning::SearchWindow* search = SearchWindow.data()) {
    SearchWindow.clear();
    search->close();
  }
  if (learning::HardestWindow* hardest = HardestWindow.data()) {
    HardestWindow.clear();
    hardest->close();
  }
  if (learning::RulesSearchWindow* rules = RulesSearchWindow.data()) {
    RulesSearchWindow.clear();
    rules->close();
  }
}

void TRalver::TicketReview1Click() {
  const QStringList due = Learning->dueToday();
  if (due.isEmpty()) {
    platform::showMessage(kReviewCaption, QStringLiteral("На сегодня повторять нечего."));
    return;
  }
  if (tickets::TicketsWindow* window = OpenTicketsWindow())
    window->startQuestions(due, kReviewCaption, tickets::StudyMode::Review);
}

void TRalver::TicketFavourites1Click() {
  const QStringList starred = Learning->starred();
  if (starred.isEmpty()) {
    platform::showMessage(kFavouritesCaption,
                          QStringLiteral("В избранном нет вопросов. Отметьте вопрос звездой "
                                         "«☆ В избранное» или клавишей B."));
    return;
  }
  if (tickets::TicketsWindow* window = OpenTicketsWindow())
    window->startQuestions(starred, kFavouritesCaption, tickets::StudyMode::Favourites);
}

void TRalver::TicketHardest1Click() {
  tickets::TicketsWindow* tickets = OpenTicketsWindow();
  if (!tickets) return;
  if (HardestWindow) HardestWindow->close();
  auto* window = new learning::HardestWindow(
      ListOf(Learning->hardestForAll(), tickets->bank()),
      ListOf(Learning->hardestOwn(), tickets->bank()),
      [this](const QStringList& ids, const QString& caption) {
        if (tickets::TicketsWindow* drill = OpenTicketsWindow())
          drill->startQuestions(ids, caption, tickets::StudyMode::Hardest);
      });
  HardestWindow = window;
  window->SetFontSize(FontSize);
  AddChild(window);
  window->show();
}

void TRalver::TicketSearch1Click() {
  if (SearchWindow) {
    MdiArea()->setActiveSubWindow(SearchWindow);
    return;
  }
  tickets::TicketsWindow* tickets = OpenTicketsWindow();
  if (!tickets) return;
  auto* window = new learning::SearchWindow(tickets->bank(), [this](const QString& id) {
    if (tickets::TicketsWindow* drill = OpenTicketsWindow())
      drill->startQuestions({id}, QStringLiteral("Поиск"), tickets::StudyMode::Search);
  });
  SearchWindow = window;
  window->SetFontSize(FontSize);
  AddChild(window);
  window->show();
}

void TRalver::RulesSearch1Click() {
  if (RulesSearchWindow) {
    MdiArea()->setActiveSubWindow(RulesSearchWindow);
    return;
  }
  auto* window =
      new learning::RulesSearchWindow(rules::SharedRulesIndex(platform::current().programDir()));
  RulesSearchWindow = window;
  window->SetFontSize(FontSize);
  AddChild(window);
  window->show();
}

void TRalver::HelpForWindow() {
  QMdiSubWindow* active = MdiArea()->activeSubWindow();
  const QString section = active ? HelpSectionOf(active->metaObject()->className()) : QString();
  if (section.isEmpty()) return;
  TAboutBox1 help(this);
  // Kept until the view is shown, then scrolled to.
  help.CppWebBrowser1->scrollToAnchor(section);
  platform::current().showModal(help);
}
