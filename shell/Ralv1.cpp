#include "shell/Ralv1.h"

#include "accessibility/taborder.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/errorhandler.h"
#include "platform/freedmemory.h"
#include "platform/platform.h"
#include "progress/bankcatalog.h"
#include "progress/progresshub.h"
#include "shell/commands.h"
#include "shell/learningaids.h"
#include "tickets/ticketswindow.h"
#include "widgets/glyphs.h"
#include "widgets/speedbutton.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

TRalver* Ralver = nullptr;

namespace {

struct MenuSpec {
  commands::Menu menu;
  const char* title;
  const char* statusTip;
};

const MenuSpec kMenus[] = {
    {commands::Menu::File, "&Файл", ""},
    {commands::Menu::Tools, "&Средства", ""},
    {commands::Menu::Tickets, "&Билеты", ""},
    {commands::Menu::View, "&Вид", ""},
    {commands::Menu::Window, "&Окна", "Window related commands"},
    {commands::Menu::Help, "&Помощь", "Help topics"},
};

const int kPanelWidths[5] = {400, 75, 75, 100, 120};

}  // namespace

TRalver::TRalver(QWidget* parent, std::span<const commands::Command> rows)
    : QMainWindow(parent), FCommands(rows) {
  Ralver = this;
  setWindowTitle(QStringLiteral("Зорбан -дорознай"));
  setWindowIcon(WindowIcon());
  setGeometry(207, 134, 798, 564);
  QFont designed(QStringLiteral("Default"));
  designed.setPixelSize(11);
  setFont(designed);

  createMenu();
  createButtonBar();
  // The button bar sits under the menu, the MDI area fills the rest.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  FMdiArea = new QMdiArea(central);
  column->addWidget(Notebook);
  column->addWidget(FMdiArea, 1);
  setCentralWidget(central);
  createStatusBar();
  Progress =
      std::make_unique<ProgressHub>(statusBar(), [this](QMdiSubWindow* child) { AddChild(child); });
  Progress->setCatalogProvider(progress::LoadBankCatalog);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, platform::Guard(this, &TRalver::Timer1Timer));
  connectCommands();
  connect(&FSession, &shell::Session::loggedIn, this,
          platform::Guard(this, &TRalver::SessionStarted));
  connect(&FSession, &shell::Session::loggedOut, this,
          platform::Guard(this, &TRalver::SessionEnded));
  SetupLearning();
  SetWindowColor(FWindowColor);
  SetNotebookColor(FNotebookColor);
  SetStatusBarColor(FStatusBarColor);
  FormCreate();
  Timer1->start();
  // A learner registered on another PC of the classroom logs in here too.
  FLearnersFollower = new users::LearnersFollower(this);
  FLearnersFollower->follow();
}

TRalver::~TRalver() {
  if (Ralver == this) Ralver = nullptr;
}

void TRalver::FormCreate() {
  // Saves cut short by a crash leave their new files behind.
  for (const char* folder : {"\\Base", "\\FILE"})
    platform::RemoveStaleTemporaryFiles(platform::ContentPath(QLatin1String(folder)),
                                        platform::current().localTime());
  LoadSettings();
  const bool narrow = platform::current().screenSize().width() < 1024;
  ViklDial1->setVisible(narrow);
  ResolutionOfferPending = narrow;
  DisableContentCommands();
  FirstResize = true;
  NewPol1->setEnabled(false);
  ShowProgressCommands();
  // No dataset runtime library to install: the leaderboard is a table model
  // of the program's own.
  ButtonOf(&TRalver::SpeedButton14Click)->hide();
}

void TRalver::createMenu() {
  std::map<commands::Menu, QMenu*> menus;
  const auto menuOf = [&](commands::Menu which) {
    QMenu*& menu = menus[which];
    if (menu) return menu;
    for (const MenuSpec& spec : kMenus)
      if (spec.menu == which) {
        menu = menuBar()->addMenu(QString::fromUtf8(spec.title));
        if (*spec.statusTip) menu->menuAction()->setStatusTip(QString::fromUtf8(spec.statusTip));
      }
    return menu;
  };
  for (const commands::Command& command : FCommands) {
    if (command.menu == commands::Menu::None) continue;
    const QString caption = QString::fromUtf8(command.caption);
    QAction* action = nullptr;
    if (command.menu == commands::Menu::Bar) {
      action = menuBar()->addAction(caption);
    } else {
      QMenu* menu = menuOf(command.menu);
      if (command.separatorBefore) menu->addSeparator();
      action = menu->addAction(caption);
    }
    action->setCheckable(command.checkable);
    if (command.shortcut.key() != Qt::Key_unknown) action->setShortcut(command.shortcut);
    if (*command.statusTip) action->setStatusTip(QString::fromUtf8(command.statusTip));
    this->*command.item = action;
  }
  HelpAboutItem->setToolTip(QStringLiteral("About"));
}

void TRalver::createButtonBar() {
  Notebook = new QStackedWidget(this);
  Notebook->setFixedHeight(30);
  NotebookPage1 = new QWidget(Notebook);
  NotebookPage1->setObjectName(QStringLiteral("Page1"));
  NotebookPage1->installEventFilter(this);
  Notebook->addWidget(NotebookPage1);
  for (const commands::Command& command : FCommands) {
    const commands::Button& spec = command.button;
    if (spec.number == 0) continue;
    auto* button = new ::SpeedButton(NotebookPage1);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(spec.number));
    button->setGeometry(spec.left, 2, spec.width, 26);
    button->setHint(QString::fromUtf8(spec.hint));
    button->setIcon(ButtonGlyph(spec.number));
    if (static_cast<size_t>(spec.number) >= SpeedButtons.size())
      SpeedButtons.resize(static_cast<size_t>(spec.number) + 1, nullptr);
    SpeedButtons[static_cast<size_t>(spec.number)] = button;
  }
  accessibility::TabLeftToRight(*NotebookPage1);
}

void TRalver::createStatusBar() {
  for (int i = 0; i < 5; ++i) {
    FPanels[i] = new QLabel(statusBar());
    FPanels[i]->setTextFormat(Qt::PlainText);
    FPanels[i]->setFixedWidth(kPanelWidths[i]);
    FPanels[i]->setFrameShape(QFrame::Panel);
    FPanels[i]->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(FPanels[i]);
  }
  statusBar()->setFixedHeight(19);
  statusBar()->setSizeGripEnabled(false);
}

void TRalver::connectCommands() {
  for (const commands::Command& command : FCommands) {
    if (!command.handler) continue;
    if (command.item)
      connect(this->*command.item, &QAction::triggered, this,
              platform::Guard(this, command.handler));
    if (command.button.number)
      connect(Button(command.button.number), &QToolButton::clicked, this,
              platform::Guard(this, command.handler));
  }
}

void TRalver::SetPanelText(int panel, const QString& text) { FPanels[panel]->setText(text); }

QString TRalver::PanelText(int panel) const { return FPanels[panel]->text(); }

int TRalver::PanelWidth(int panel) const { return FPanels[panel]->width(); }

void TRalver::ShowHintInStatusBar(const QString& hint) { SetPanelText(0, hint); }

void TRalver::SetWindowColor(platform::ColorNumber color) {
  FWindowColor = color;
  FMdiArea->setBackground(platform::ColorFromNumber(color));
}

void TRalver::SetNotebookColor(platform::ColorNumber color) {
  FNotebookColor = color;
  platform::SetBackground(Notebook, color);
}

void TRalver::SetStatusBarColor(platform::ColorNumber color) {
  FStatusBarColor = color;
  platform::SetBackground(statusBar(), color);
}

void TRalver::AddChild(QMdiSubWindow* child) {
  child->setAttribute(Qt::WA_DeleteOnClose);
  connect(child, &QObject::destroyed, this, [] { platform::ReturnFreedMemorySoon(); });
  FMdiArea->addSubWindow(child);
  // What building the window freed (a parsed file, its scratch) goes too.
  platform::ReturnFreedMemorySoon();
}

bool TRalver::event(QEvent* event) {
  // The long part of the hint of the control under the mouse goes to panel 0.
  if (event->type() == QEvent::StatusTip) {
    ShowHintInStatusBar(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool TRalver::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NotebookPage1) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      platform::RunGuarded([this] { NotebookDblClick(); });
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      platform::RunGuarded([this] { NotebookClick(); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TRalver::FormResize() {
  if (FirstResize) {
    FirstResize = false;
    platform::current().playSoundAsync(
        platform::ContentPath(QStringLiteral("\\Designe\\start.wav")));
  }
  const int windowWidth = width();
  if (platform::current().screenSize().width() <= 600) {
    FPanels[0]->setFixedWidth(windowWidth - 10);
    return;
  }
  FPanels[0]->setFixedWidth(windowWidth * 4 / 9);
  FPanels[1]->setFixedWidth(windowWidth / 8);
  FPanels[2]->setFixedWidth(windowWidth / 8);
}

void TRalver::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  platform::RunGuarded([this] { FormResize(); });
}

void TRalver::showEvent(QShowEvent* event) {
  // Shown centred on the screen: the stored left and top give way.
  if (!FPlacedOnScreen) {
    FPlacedOnScreen = true;
    const QSize screen = platform::current().screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  }
  QMainWindow::showEvent(event);
}

void TRalver::closeEvent(QCloseEvent* event) {
  // A running exam asks first; "Нет" keeps the program open.
  if (TicketsWindow && !TicketsWindow->askToLeaveExam()) return event->ignore();
  platform::RunGuarded([this] { EndSession(); });
  platform::RunGuarded([this] { SaveSettings(); });
  QMainWindow::closeEvent(event);
}
