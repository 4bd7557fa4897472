#include "shell/Ralv1.h"

#include "platform/contentpaths.h"
#include "platform/errorhandler.h"
#include "platform/platform.h"
#include "progress/progresshub.h"
#include "shell/glyphs.h"
#include "shell/speedbutton.h"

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

TRalver* Ralver = nullptr;
const QString NomerFileName = QStringLiteral("Base\\nomer.000");
const QString BaseFileName = QStringLiteral("Base\\base.000");

namespace {

struct ButtonSpec {
  int number;
  int left;
  int width;
  const char* hint;
};

// The button bar, left to right.
const ButtonSpec kButtons[] = {
    {7, 2, 26, "Новый пользователь|Зарегистрироваться в системе как новый пользователь"},
    {5, 28, 26, "Войти в систему|Вход в систему "},
    {3, 54, 26, "ПДД|Изучение ПДД"},
    {1, 80, 26, "Дорожные знаки|Дорожные знаки и опознавательные знаки ТС"},
    {17, 106, 25, "Изучение названий Дорожных знаков"},
    {12, 131, 25, "Изучение правил установки Дорожных знаков"},
    {8, 156, 26, "Дорожная разметка|Горизонтальная и вертикальная дорожная разметка"},
    {11, 182, 25, "Изучение названий Дорожной разметки"},
    {13, 208, 25, "Изучение правил нанесения Дорожной разметки"},
    {9, 234, 26, "Неисправности ТС|Перечень неисправностей ТС при которых запрещено движение"},
    {18, 260, 25, "Изучение неисправностей и условий, запрещающих эксплуатацию ТС"},
    {20, 285, 25, "Изучение вопросов оказания первой помощи при ДТП"},
    {16, 310, 26, "Заочное соревнование по ПДД"},
    {19, 336, 26, "Экзамен по знанию знаков и разметки"},
    {10, 362, 26, "Документация|Различные документы по эксплуатации ТС"},
    {6, 388, 26, "Помощь|Немного о работе в системе"},
    {2, 414, 26, "About|О программе"},
    {15, 440, 26, "Закрыть доп окна|Закрыть все окна кроме  окна основной программы"},
    {4, 466, 26, "Закрыть|Выйти из программы"},
    {14, 533, 26, "Отчет|Отчет о Вашей работе"},
};

const int kPanelWidths[5] = {400, 75, 75, 100, 120};

}  // namespace

TRalver::TRalver(QWidget* parent) : QMainWindow(parent) {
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
  Progress = std::make_unique<ProgressHub>(statusBar(),
                                           [this](QMdiSubWindow* child) { AddChild(child); });
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, platform::Guard(this, &TRalver::Timer1Timer));
  connectCommands();
  SetWindowColor(FWindowColor);
  SetNotebookColor(FNotebookColor);
  SetStatusBarColor(FStatusBarColor);
  FormCreate();
  Timer1->start();
}

TRalver::~TRalver() {
  if (Ralver == this) Ralver = nullptr;
}

void TRalver::FormCreate() {
  ProgramDir = platform::current().programDir();
  assignShortcuts();
  LoadSettings();
  const bool narrow = platform::current().screenSize().width() < 1024;
  ViklDial1->setVisible(narrow);
  ResolutionOfferPending = narrow;
  DisableContentCommands();
  FirstResize = true;
  SplashOpen = DocOpen = LoginFailed = TrainingOpen = false;
  NewPol1->setEnabled(false);
  // No dataset runtime library to install: the leaderboard is a table model
  // of the program's own.
  SpeedButtons[14]->hide();
}

void TRalver::createMenu() {
  auto item = [](QMenu* menu, const QString& caption) { return menu->addAction(caption); };
  auto checkable = [&](QMenu* menu, const QString& caption) {
    QAction* action = item(menu, caption);
    action->setCheckable(true);
    return action;
  };

  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  Registr1 = item(file, QStringLiteral("Регистрация нового пользователя"));
  Ver1 = item(file, QStringLiteral("Вход в систему"));
  NoKey1 = checkable(file, QStringLiteral("Разрешить отвечать нажатием цифровых клавиш"));
  ViklDial1 =
      checkable(file, QStringLiteral("Отключить диалог запроса изменения разрешения экрана"));
  NewPol1 = item(file, QStringLiteral("Разрешить сменить пользователя"));
  Animate1 = checkable(file, QStringLiteral("Отключить анимацию заставки"));
  Exit1 = item(file, QStringLiteral("Выход"));

  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Средства"));
  N6 = item(tools, QStringLiteral("=====   Документы  ====="));
  Pdd1 = item(tools, QStringLiteral("Текст ПДД"));
  TS1 = item(tools, QStringLiteral("Дорожные знаки"));
  DR1 = item(tools, QStringLiteral("Дорожная разметка"));
  ETS1 = item(tools, QStringLiteral("Допуск к эксплуатации ТС"));
  Doc1 = item(tools, QStringLiteral("Другие документы"));
  N7 = item(tools, QStringLiteral("=====  Изучение  ====="));
  TTS1 = item(tools, QStringLiteral("Названия дорожных знаков"));
  TTS2 = item(tools, QStringLiteral("Установка дорожных знаков"));
  TDR1 = item(tools, QStringLiteral("Обозначения разметок"));
  TDR2 = item(tools, QStringLiteral("Правила нанесения разметки"));
  TETS1 = item(tools, QStringLiteral("Правила допуска ТС"));
  TMP1 = item(tools, QStringLiteral("Правила оказания первой МП"));

  Turn1 = menuBar()->addAction(QStringLiteral("&Гонки"));
  Examen1 = menuBar()->addAction(QStringLiteral("&Экзамен"));

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
  HidePanel1 = checkable(view, QStringLiteral("Спрятать панель с кнопками"));
  N1 = item(view, QStringLiteral("===== Цвета: ======"));
  BackgroundColor1 = item(view, QStringLiteral("Фона программы"));
  ButtonPanelColor1 = item(view, QStringLiteral("Панели инструментов"));
  StatusBarColor1 = item(view, QStringLiteral("Панели статуса"));
  TextPanel1 = item(view, QStringLiteral("Рабочих панелей программ"));
  HelpPanel1 = item(view, QStringLiteral("Панели"));
  view->addSeparator();
  N2 = item(view, QStringLiteral("      Размер шрифта"));
  view->addSeparator();
  MakeBig1 = item(view, QStringLiteral("Увеличить на один пункт"));
  MakeLite1 = item(view, QStringLiteral("Уменьшить на один пункт"));

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Окна"));
  window->menuAction()->setStatusTip(QStringLiteral("Window related commands"));
  WindowCascadeItem = item(window, QStringLiteral("К&аскад"));
  WindowCascadeItem->setStatusTip(QStringLiteral("Cascade"));
  WindowTileItem = item(window, QStringLiteral("По &горизонтали"));
  WindowTileItem->setStatusTip(QStringLiteral("Tile Horizontally"));
  WindowTileItem2 = item(window, QStringLiteral("По &вертикали"));
  WindowTileItem2->setStatusTip(QStringLiteral("Tile Vertically"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Помощь"));
  help->menuAction()->setStatusTip(QStringLiteral("Help topics"));
  HelpAboutItem = item(help, QStringLiteral("О программе"));
  HelpAboutItem->setToolTip(QStringLiteral("About"));
  HelpAboutItem->setStatusTip(QStringLiteral("Shows the program name, version and contents"));
  Help2 = item(help, QStringLiteral("Помощь"));
}

void TRalver::createButtonBar() {
  Notebook = new QStackedWidget(this);
  Notebook->setFixedHeight(30);
  NotebookPage1 = new QWidget(Notebook);
  NotebookPage1->setObjectName(QStringLiteral("Page1"));
  NotebookPage1->installEventFilter(this);
  Notebook->addWidget(NotebookPage1);
  for (const ButtonSpec& spec : kButtons) {
    auto* button = new ::SpeedButton(NotebookPage1);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(spec.number));
    button->setGeometry(spec.left, 2, spec.width, 26);
    button->setHint(QString::fromUtf8(spec.hint));
    button->setIcon(ButtonGlyph(spec.number));
    SpeedButtons[spec.number] = button;
  }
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

void TRalver::assignShortcuts() {
  const auto alt = [](QAction* action, Qt::Key key) {
    action->setShortcut(QKeySequence(Qt::ALT | key));
  };
  const auto ctrl = [](QAction* action, Qt::Key key) {
    action->setShortcut(QKeySequence(Qt::CTRL | key));
  };
  alt(Exit1, Qt::Key_X);
  alt(WindowCascadeItem, Qt::Key_K);
  alt(WindowTileItem, Qt::Key_H);
  // Alt+V belongs to both WindowTileItem2 and Ver1. A key goes to the menu
  // items in menu order, so it always reaches Ver1 (the File menu comes
  // first) and does nothing while Ver1 is disabled: the tiling item only
  // shows the key.
  WindowTileItem2->setText(WindowTileItem2->text() + QStringLiteral("\tAlt+V"));
  alt(NewPol1, Qt::Key_N);
  alt(MakeBig1, Qt::Key_B);
  alt(MakeLite1, Qt::Key_L);
  alt(Animate1, Qt::Key_A);
  alt(HidePanel1, Qt::Key_P);
  alt(Examen1, Qt::Key_E);
  alt(Registr1, Qt::Key_R);
  alt(Ver1, Qt::Key_V);
  alt(Pdd1, Qt::Key_1);
  alt(TS1, Qt::Key_2);
  alt(DR1, Qt::Key_3);
  alt(ETS1, Qt::Key_4);
  alt(Doc1, Qt::Key_5);
  ctrl(TTS1, Qt::Key_1);
  ctrl(TTS2, Qt::Key_2);
  ctrl(TDR1, Qt::Key_3);
  ctrl(TDR2, Qt::Key_4);
  ctrl(TETS1, Qt::Key_5);
  ctrl(TMP1, Qt::Key_6);
}

void TRalver::connectCommands() {
  using Handler = void (TRalver::*)();
  struct Binding {
    QAction* item;
    int button;
    Handler handler;
  };
  const Binding bindings[] = {
      {Registr1, 7, &TRalver::Registr1Click},
      {Ver1, 5, &TRalver::Ver1Click},
      {NoKey1, 0, &TRalver::NoKey1Click},
      {ViklDial1, 0, &TRalver::ViklDial1Click},
      {NewPol1, 0, &TRalver::NewPol1Click},
      {Animate1, 0, &TRalver::Animate1Click},
      {Exit1, 4, &TRalver::Exit1Click},
      {Pdd1, 3, &TRalver::Pdd1Click},
      {TS1, 1, &TRalver::TS1Click},
      {DR1, 8, &TRalver::DR1Click},
      {ETS1, 9, &TRalver::ETS1Click},
      {Doc1, 10, &TRalver::Doc1Click},
      {TTS1, 17, &TRalver::TTS1Click},
      {TTS2, 12, &TRalver::TTS2Click},
      {TDR1, 11, &TRalver::TDR1Click},
      {TDR2, 13, &TRalver::TDR2Click},
      {TETS1, 18, &TRalver::TETS1Click},
      {TMP1, 20, &TRalver::TMP1Click},
      {Turn1, 16, &TRalver::Turn1Click},
      {Examen1, 19, &TRalver::Examen1Click},
      {HidePanel1, 0, &TRalver::HidePanel1Click},
      {BackgroundColor1, 0, &TRalver::BackgroundColor1Click},
      {ButtonPanelColor1, 0, &TRalver::ButtonPanelColor1Click},
      {StatusBarColor1, 0, &TRalver::StatusBarColor1Click},
      {TextPanel1, 0, &TRalver::TextPanel1Click},
      {MakeBig1, 0, &TRalver::MakeBig1Click},
      {MakeLite1, 0, &TRalver::MakeLite1Click},
      {WindowCascadeItem, 0, &TRalver::WindowCascadeItemClick},
      {WindowTileItem, 0, &TRalver::WindowTileItemClick},
      {WindowTileItem2, 0, &TRalver::WindowTileItem2Click},
      {HelpAboutItem, 2, &TRalver::HelpAbout1Execute},
      {Help2, 6, &TRalver::Help2Click},
      {nullptr, 14, &TRalver::SpeedButton14Click},
      {nullptr, 15, &TRalver::SpeedButton15Click},
  };
  for (const Binding& binding : bindings) {
    if (binding.item)
      connect(binding.item, &QAction::triggered, this, platform::Guard(this, binding.handler));
    if (binding.button)
      connect(SpeedButtons[binding.button], &QToolButton::clicked, this,
              platform::Guard(this, binding.handler));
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
  FMdiArea->addSubWindow(child);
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
  platform::RunGuarded([this] { SaveSettings(); });
  QMainWindow::closeEvent(event);
}
