#include "training/BILET.h"

#include "accessibility/fieldnames.h"
#include "platform/colors.h"
#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/errorhandler.h"
#include "platform/keylatch.h"
#include "platform/platform.h"
#include "platform/rxgifanimator.h"
#include "reading/CppWebBrowser.h"
#include "training/answerpicture.h"
#include "training/drills/makedrill.h"
#include "training/questionpage.h"
#include "training/trainingnames.h"
#include "users/recordfileio.h"
#include "users/userfiles.h"
#include "widgets/glyphs.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

using platform::ContentError;

namespace {

constexpr platform::ColorNumber kMaroon = platform::RgbNumber(128, 0, 0);
constexpr platform::ColorNumber kFuchsia = platform::RgbNumber(255, 0, 255);
constexpr platform::ColorNumber kCounterGreen = platform::RgbNumber(0, 225, 0);
constexpr platform::ColorNumber kRed = platform::RgbNumber(255, 0, 0);
constexpr platform::ColorNumber kGridColor = 16777177;

constexpr int kPictureSize = 100;
constexpr int kSubjectLeft = 408;
constexpr int kButtonHeight = 28;

int Bottom(const QWidget* widget) { return widget->y() + widget->height(); }

void SetTop(QWidget* widget, int top) { widget->move(widget->x(), top); }

void SetHeight(QWidget* widget, int height) {
  widget->resize(widget->width(), std::max(0, height));
}

void SetTextColor(QWidget* widget, platform::ColorNumber number) {
  QPalette palette = widget->palette();
  const QColor color = platform::ColorFromNumber(number);
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

// Arial 16 px in blue: the chooser and the buttons.
void SetArialBlue(QWidget* widget) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  widget->setFont(font);
  SetTextColor(widget, platform::clBlue);
}

QLabel* NewLabel(QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment);
  return label;
}

}  // namespace

TBil::TBil(TrainingLinks links, QWidget* parent)
    : QMdiSubWindow(parent), FLinks(std::move(links)), FDrill(training::MakeDrill(0, *this)) {
  setWindowTitle(QStringLiteral("Экзаменационные билеты"));
  // The program's own icon, as on every other child window.
  setWindowIcon(WindowIcon());
  Notebook1 = new QStackedWidget(this);
  platform::SetBackground(Notebook1, platform::clNavy);
  Page1 = new QWidget(Notebook1);
  Page1->setObjectName(QStringLiteral("Page1"));
  Page2 = new QWidget(Notebook1);
  Page2->setObjectName(QStringLiteral("Page2"));
  Notebook1->addWidget(Page1);
  Notebook1->addWidget(Page2);
  setWidget(Notebook1);
  CreatePage1();
  CreatePage2();

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, platform::Guard(this, &TBil::Timer1Timer));
  platform::WatchDigitKeys();

  FormCreate();
  Timer1->start();
}

TBil::~TBil() = default;

QWidget* TBil::NewPanel(QWidget* page, const QString& name) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(page);
  panel->setObjectName(name);
  layout->addWidget(panel);
  // Its resizes lay it out again.
  panel->installEventFilter(this);
  return panel;
}

void TBil::CreatePage1() {
  Panel1 = NewPanel(Page1, QStringLiteral("Panel1"));

  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setCompleter(nullptr);
  SetArialBlue(ComboBox1);
  ComboBox1->setGeometry(5, 5, 400, ComboBox1->sizeHint().height());
  // A choice from the list and typed text both count as a change; setting
  // the prompt from the program does not.
  connect(ComboBox1, &QComboBox::activated, this, platform::Guard(this, &TBil::ComboBox1Change));
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this,
          platform::Guard(this, &TBil::ComboBox1Change));

  Label1 = NewLabel(Panel1, Qt::AlignCenter);
  Label5 = NewLabel(Panel1, Qt::AlignCenter);
  SetTextColor(Label5, kFuchsia);
  Label3 = NewLabel(Panel1);
  SetTextColor(Label3, kCounterGreen);
  Label3->hide();
  Label2 = NewLabel(Panel1);
  SetTextColor(Label2, kRed);
  Label2->hide();

  // The answer pictures answer from the keyboard too; the subject picture
  // only repeats the first one for the mouse.
  const auto newPicture = [this](int tag, void (TBil::*handler)(), bool answer = true) {
    TRxGIFAnimator* picture =
        answer ? new training::AnswerPicture(Panel1) : new TRxGIFAnimator(Panel1);
    picture->Tag = tag;
    picture->SetAutoSize(true);
    picture->SetAnimate(false);
    picture->resize(kPictureSize, kPictureSize);
    connect(picture, &TRxGIFAnimator::clicked, this, platform::Guard(this, handler));
    return picture;
  };
  RxGIFAnimator1 = newPicture(1, &TBil::RxGIFAnimator1Click);
  RxGIFAnimator2 = newPicture(2, &TBil::RxGIFAnimator2Click);
  RxGIFAnimator3 = newPicture(3, &TBil::RxGIFAnimator3Click);
  // The subject picture answers for the first position.
  RxGIFAnimator4 = newPicture(1, &TBil::RxGIFAnimator1Click, false);
  RxGIFAnimator4->move(kSubjectLeft, 0);

  CppWebBrowser1 = new TCppWebBrowser(Panel1);
  CppWebBrowser2 = new TCppWebBrowser(Panel1);
  CppWebBrowser3 = new TCppWebBrowser(Panel1);

  const auto newButton = [this](const QString& caption, void (TBil::*handler)()) {
    auto* button = new QPushButton(caption, Panel1);
    SetArialBlue(button);
    button->resize(button->width(), kButtonHeight);
    connect(button, &QPushButton::clicked, this, platform::Guard(this, handler));
    return button;
  };
  Button1 = newButton(QStringLiteral("Новый выбор"), &TBil::Button1Click);
  Button2 = newButton(QStringLiteral("Удалить один вопрос из списка"), &TBil::Button2Click);
  // The layout gives these the focus when they are offered: Enter goes on
  // with the drill as Space does. The finishing button keeps to Space, so a
  // stray Enter during a turn does not close the window.
  Button1->setAutoDefault(true);
  Button2->setAutoDefault(true);
  Button3 = newButton(QString(), &TBil::Button3Click);
  NameControls();
  // Tab goes from the button the layout focuses straight to the answers.
  QWidget* const tabOrder[] = {Button3,        RxGIFAnimator1, RxGIFAnimator2, RxGIFAnimator3,
                               Button1,        Button2,        ComboBox1,      CppWebBrowser1,
                               CppWebBrowser2, CppWebBrowser3};
  for (size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TBil::NameControls() {
  const training::ControlNames names = FDrill->Names();
  accessibility::NameField(*ComboBox1, names.chooser);
  for (int slot = 0; slot < 3; ++slot) {
    TextView(slot)->setAccessibleName(names.views[slot]);
    AnswerPicture(slot)->setAccessibleName(training::AnswerPictureName(slot));
  }
  RxGIFAnimator4->setAccessibleName(names.subjectPicture);
}

void TBil::CreatePage2() {
  Panel2 = NewPanel(Page2, QStringLiteral("Panel2"));

  Label4 = NewLabel(Panel2, Qt::AlignCenter);
  DBGrid1 = new QTableView(Panel2);
  // The focus lands on it when the leaderboard turns up.
  DBGrid1->setAccessibleName(QStringLiteral("Двадцатка сильнейших"));
  QPalette grid = DBGrid1->palette();
  grid.setColor(QPalette::Base, platform::ColorFromNumber(kGridColor));
  grid.setColor(QPalette::Text, platform::ColorFromNumber(platform::clBlue));
  DBGrid1->setPalette(grid);
  QFont gridFont(QStringLiteral("MS Sans Serif"));
  gridFont.setPixelSize(15);
  DBGrid1->setFont(gridFont);
  QFont titleFont = gridFont;
  titleFont.setBold(true);
  DBGrid1->horizontalHeader()->setFont(titleFont);

  Button4 = new QPushButton(QStringLiteral("Выйти"), Panel2);
  SetArialBlue(Button4);
  Button4->resize(Button4->sizeHint().width(), kButtonHeight);
  connect(Button4, &QPushButton::clicked, this, platform::Guard(this, &TBil::Button4Click));
}

void TBil::FormCreate() {
  Label1->hide();
  // Qt's picture loader reads GIF of itself: there is no format to register.
  ShowChoices(false);
  SetLabelText(Label5, QString());
  Button1->hide();
  Button2->hide();
  if (FLinks.panelColor) SetPanelColor(*FLinks.panelColor);
  FShowBoardPending = false;
  ComboBox1->show();
  Notebook1->setCurrentWidget(Page1);

  if (FLinks.lastPlayerName) CurrentUserName = *FLinks.lastPlayerName;
  // Unreadable user files are reported and the window opens all the same.
  platform::RunGuarded([this] {
    const QStringList names = ReadUserNames();
    if (!FLinks.records) return;
    const std::optional<int> number =
        FLinks.records->ReadInt(NomerFileName, kCurrentUserNumberOffset);
    // A failed read leaves the number the routine last held.
    FPlayerNumber = number.value_or(FLinks.records->IntBuf()[0]);
    if (!number) return;
    CurrentUserName = UserNameOf(names, FPlayerNumber);
    if (FLinks.lastPlayerName) *FLinks.lastPlayerName = CurrentUserName;
    if (platform::current().screenSize().width() > 600 && FLinks.showLearnerName)
      FLinks.showLearnerName(CurrentUserName);
  });
}

void TBil::SetupMode(TrainingMode mode, platform::OwnerWnd owner) {
  FRandom.seed(static_cast<std::uint32_t>(platform::current().localTime().toSecsSinceEpoch()));
  Button3->setText(QStringLiteral("Закончить изучение"));
  FOwnerWnd = owner;
  FDrill = training::MakeDrill(mode, *this);
  NameControls();
  // A content file that cannot be read is reported; the window stays open.
  platform::RunGuarded([this] { FDrill->Setup(); });
}

void TBil::SetFontSize(int size) {
  FFontSize = size;
  Panel1Resize();
}

void TBil::SetPanelColor(platform::ColorNumber color) {
  platform::SetBackground(Panel1, color);
  platform::SetBackground(Panel2, color);
}

void TBil::SetBackgroundColor(platform::ColorNumber color) {
  platform::SetBackground(Notebook1, color);
}

int TBil::RandomBelow(int n) {
  if (n <= 0) return 0;
  // 31-bit values, 0..2147483647.
  return static_cast<int>((FRandom() >> 1) % static_cast<std::uint32_t>(n));
}

void TBil::TakeClockSecond() { FSecond = platform::current().localTime().time().second(); }

TRxGIFAnimator* TBil::AnswerPicture(int slot) const {
  TRxGIFAnimator* const pictures[3] = {RxGIFAnimator1, RxGIFAnimator2, RxGIFAnimator3};
  return pictures[slot];
}

TCppWebBrowser* TBil::TextView(int slot) const {
  TCppWebBrowser* const views[3] = {CppWebBrowser1, CppWebBrowser2, CppWebBrowser3};
  return views[slot];
}

void TBil::SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

void TBil::Panel1Resize() {
  if (FDrill->Finished()) return;
  const int W = Panel1->width();
  const int H = Panel1->height();

  QFont font1 = Label1->font();
  font1.setPointSize(FFontSize + 2);
  Label1->setFont(font1);
  Label1->adjustSize();
  QFont font5 = Label5->font();
  font5.setPointSize(FFontSize + 1);
  Label5->setFont(font5);
  Label5->adjustSize();

  ComboBox1->setGeometry(5, 5, W - 10, ComboBox1->height());
  Label1->move(W / 2 - Label1->width() / 2, Bottom(ComboBox1) + 5);
  Label5->move(W / 2 - Label5->width() / 2, Bottom(Label1) + 5);

  const training::DrillLayout layout = FDrill->Layout();
  if (layout.subjectOnTop)
    LayOutUnderSubject(W, H, layout);
  else
    LayOutBesidePictures(H);

  // A right-hand column as wide as the widest answer picture, 20 pixels
  // from the edge; the text views fill the rest.
  const int widest =
      std::max({RxGIFAnimator1->width(), RxGIFAnimator2->width(), RxGIFAnimator3->width()});
  const int column = W - widest - 20;
  for (int slot = 0; slot < 3; ++slot) {
    TRxGIFAnimator* picture = AnswerPicture(slot);
    picture->move(column + (W - column - 20 - picture->width()) / 2, picture->y());
    TextView(slot)->setGeometry(10, TextView(slot)->y(), std::max(0, column - 20),
                                TextView(slot)->height());
  }
  LayOutButtons(W, H, layout);
}

void TBil::LayOutUnderSubject(int W, int H, const training::DrillLayout& layout) {
  RxGIFAnimator4->show();
  SetTop(RxGIFAnimator4, Bottom(Label5) + 5);
  SetTop(CppWebBrowser1, Bottom(RxGIFAnimator4) + 5);
  SetTop(RxGIFAnimator1, CppWebBrowser1->y());
  const int row = ((3 * H) / 6) / 3;
  SetHeight(CppWebBrowser1, row);
  Label3->hide();
  Label2->hide();
  if (layout.showsTallies) {
    SetTallyTexts(FDrill->Counts().SuccessText(), FDrill->Counts().FailureText());
    Label3->show();
    Label2->show();
    Label2->move(10, 10);
    Label3->move(W - Label3->width() - 10, 10);
  }
  SetTop(CppWebBrowser2, Bottom(CppWebBrowser1) + 5);
  SetTop(RxGIFAnimator2, CppWebBrowser2->y());
  SetHeight(CppWebBrowser2, row);
  SetTop(CppWebBrowser3, Bottom(CppWebBrowser2) + 5);
  SetTop(RxGIFAnimator3, CppWebBrowser3->y());
  SetHeight(CppWebBrowser3, row);
  if (layout.onePage) {
    // Only the first text view is in use: the others wait below the panel.
    SetTop(CppWebBrowser2, H);
    SetTop(CppWebBrowser3, H);
    SetHeight(CppWebBrowser1, (CppWebBrowser1->height() * 31) / 11);
  }
}

void TBil::LayOutBesidePictures(int H) {
  RxGIFAnimator4->hide();
  SetTop(RxGIFAnimator1, Bottom(Label5) + 5);
  SetTop(CppWebBrowser1, RxGIFAnimator1->y());
  const int pictures =
      RxGIFAnimator1->height() + RxGIFAnimator2->height() + RxGIFAnimator3->height();
  const int threeFifths = (3 * H) / 5;
  if (pictures > threeFifths) {
    SetTop(RxGIFAnimator2, Bottom(RxGIFAnimator1) + 5);
    SetTop(RxGIFAnimator3, Bottom(RxGIFAnimator2) + 5);
    for (int slot = 0; slot < 3; ++slot) {
      SetTop(TextView(slot), AnswerPicture(slot)->y());
      SetHeight(TextView(slot), AnswerPicture(slot)->height() - 10);
    }
  } else {
    for (int slot = 0; slot < 3; ++slot) SetHeight(TextView(slot), threeFifths / 3);
    SetTop(CppWebBrowser2, Bottom(CppWebBrowser1) + 5);
    SetTop(RxGIFAnimator2, CppWebBrowser2->y());
    SetTop(CppWebBrowser3, Bottom(CppWebBrowser2) + 5);
    SetTop(RxGIFAnimator3, CppWebBrowser3->y());
  }
}

void TBil::LayOutButtons(int W, int H, const training::DrillLayout& layout) {
  // The buttons go below the last answer picture and the last page in use;
  // in the bank modes that is the one tall question page, which the buttons
  // would otherwise cover on a large window.
  const TCppWebBrowser* lastPage = layout.onePage ? CppWebBrowser1 : CppWebBrowser3;
  const int buttonTop = 10 + std::max(Bottom(RxGIFAnimator3), Bottom(lastPage));
  Button1->resize(W / 2 - 4, Button1->height());
  Button2->resize(W / 2 - 4, Button2->height());
  Button3->resize(W - 2, Button3->height());
  if (!Button2->isHidden()) {
    Button1->move(1, buttonTop);
    Button2->move(W / 2 + 1, buttonTop);
  } else {
    Button1->move(W / 2 - Button1->width() / 2, buttonTop);
    Button2->move(Button2->x(), buttonTop);
  }
  Button3->move(1, H - 30);

  // A window behind another child leaves the focus alone: taking it would
  // bring this window to the front, or leave the keys acting on a hidden one.
  const QMdiSubWindow* active = mdiArea() ? mdiArea()->activeSubWindow() : nullptr;
  if (Notebook1->currentWidget() == Page1 && (!active || active == this)) {
    if (!Button2->isHidden())
      Button2->setFocus();
    else if (!Button1->isHidden())
      Button1->setFocus();
    else
      Button3->setFocus();
  }
}

void TBil::BuildQuestionPage(const QString& bodyText, const QString& pageName) {
  const QString fileName = pageName + QStringLiteral(".html");
  if (!platform::IsSafeFileName(fileName))
    throw ContentError(QStringLiteral("Недопустимое имя страницы вопроса: ") + pageName);
  const QString path = platform::ContentPath(QStringLiteral("\\FILE\\") + fileName);
  // Built before each display, so a page follows the latest font-size change.
  training::WriteQuestionPage(path, training::QuestionPageBytes(bodyText, FFontSize));
}

void TBil::ShowPage(int slot, const QString& text) {
  const QString name = QStringLiteral("t%1").arg(slot + 1);
  BuildQuestionPage(text, name);
  TextView(slot)->Navigate(platform::ContentPath(QStringLiteral("\\FILE\\") + name + ".html"));
}

// --- what the drill shows ---

int TBil::NewClockSecond() {
  TakeClockSecond();
  return FSecond;
}

void TBil::ShowGroupChooser(const QStringList& entries, const QString& prompt) {
  ComboBox1->clear();
  ComboBox1->addItems(entries);
  ComboBox1->setEditText(prompt);
  SetTextColor(Label1, kMaroon);
  Label2->hide();
}

void TBil::HideGroupChooser() { ComboBox1->hide(); }

void TBil::SetInstruction(const QString& text) { SetLabelText(Label1, text); }

void TBil::ShowInstruction() { Label1->show(); }

void TBil::SetCount(const QString& text) { SetLabelText(Label5, text); }

void TBil::SetFinishCaption(const QString& caption) { Button3->setText(caption); }

void TBil::LoadAnswerPicture(int slot, const QString& path) {
  AnswerPicture(slot)->LoadFromFile(path);
}

void TBil::ClearAnswerPicture(int slot) { AnswerPicture(slot)->Clear(); }

void TBil::LoadSubjectPicture(const QString& path) { RxGIFAnimator4->LoadFromFile(path); }

void TBil::ClearSubjectPicture() { RxGIFAnimator4->Clear(); }

void TBil::SetSlotVisible(int slot, bool visible) {
  AnswerPicture(slot)->setVisible(visible);
  TextView(slot)->setVisible(visible);
}

void TBil::OfferNewTurn(bool removal) {
  Button1->show();
  if (removal) Button2->show();
}

void TBil::WithdrawOffers() {
  Button2->hide();
  Button1->hide();
}

void TBil::Relayout() { Panel1Resize(); }

// --- the learner's input ---

void TBil::ComboBox1Change() { FDrill->ChooseGroup(ComboBox1->findText(ComboBox1->currentText())); }

void TBil::RxGIFAnimator1Click() { FDrill->Click(0); }
void TBil::RxGIFAnimator2Click() { FDrill->Click(1); }
void TBil::RxGIFAnimator3Click() { FDrill->Click(2); }

void TBil::Button1Click() { FDrill->NewTurn(); }

void TBil::Button2Click() { FDrill->RemoveAndGoOn(); }

void TBil::Button3Click() {
  if (FDrill->Stop()) close();
}

void TBil::Timer1Timer() {
  const bool keysAnswer = FLinks.digitKeysAnswer && FLinks.digitKeysAnswer();
  if (Notebook1->currentWidget() == Page1 && keysAnswer && FDrill->AwaitsAnswer()) {
    const std::optional<platform::DigitKey> key = platform::DigitKeys().FirstPressed();
    // Cleared before the answer runs, so a press is never taken twice even
    // when the answer fails.
    ResetDigitKeys();
    if (key) {
      switch (*key) {
        case platform::DigitKey::Main1:
        case platform::DigitKey::Pad1:
          RxGIFAnimator1Click();
          break;
        case platform::DigitKey::Main2:
        case platform::DigitKey::Pad2:
          RxGIFAnimator2Click();
          break;
        case platform::DigitKey::Main3:
        case platform::DigitKey::Pad3:
          RxGIFAnimator3Click();
          break;
      }
    }
  }
  if (FShowBoardPending) {
    FShowBoardPending = false;
    Notebook1->setCurrentWidget(Page2);
  }
}

void TBil::ResetDigitKeys() { platform::DigitKeys().ClearPressed(); }

// --- window life ---

void TBil::FormClose() {
  if (FCloseNoticeSent) return;
  FCloseNoticeSent = true;
  platform::SendNotice(FOwnerWnd, platform::UM_TRAININGCLOSED);
}

void TBil::closeEvent(QCloseEvent* event) {
  FormClose();
  QMdiSubWindow::closeEvent(event);
}

bool TBil::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == Panel1) platform::RunGuarded([this] { Panel1Resize(); });
    if (watched == Panel2) platform::RunGuarded([this] { Panel2Resize(); });
  }
  return QMdiSubWindow::eventFilter(watched, event);
}
