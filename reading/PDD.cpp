#include "reading/PDD.h"

#include "accessibility/fieldnames.h"
#include "platform/contentpaths.h"
#include "platform/errorhandler.h"
#include "platform/platform.h"
#include "reading/CppWebBrowser.h"
#include "reading/chaptertitle.h"
#include "reading/pagezoom.h"
#include "widgets/glyphs.h"
#include "widgets/speedbutton.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// A box that reports more than this many unreadable pages says how many
// more there were instead of naming them all.
constexpr int kNamedErrors = 10;

// The chapter box shows its prompt in its own bold yellow, as it shows an
// entry: a plain combo box would draw the prompt in the dimmed colour of a
// placeholder, hard to read on navy.
class ChapterBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

  // The list would drop down only as wide as the box's own width hint,
  // which leaves out the check column of its menu-like rows, so a long
  // entry lost its last letters at the right edge. It is made as wide as
  // its widest row as the style draws it, with the list's frame and a
  // scroll bar when there may be one; the closed box keeps its width.
  void showPopup() override {
    QAbstractItemView* list = view();
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, RowWidth(itemText(i)));
    if (count() > maxVisibleItems())
      widest += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int frame = list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list);
    list->setMinimumWidth(widest + 2 * frame);
    QComboBox::showPopup();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) option.currentText = placeholderText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }

 private:
  // The width of a row holding the text, drawn as the list draws its rows:
  // a menu item in the box's font.
  int RowWidth(const QString& text) const {
    QStyleOptionMenuItem option;
    option.initFrom(view());
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.text = QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
    option.font = font();
    option.fontMetrics = fontMetrics();
    const QSize content(fontMetrics().horizontalAdvance(text), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_MenuItem, &option, content, this).width();
  }
};

}  // namespace

TFormPdd::TFormPdd(QWidget* parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Правила дорожного движения"));
  setWindowIcon(WindowIcon());
  resize(926, 502);

  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  Notebook1 = new QStackedWidget(client);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  Notebook1->setFixedHeight(30);
  QWidget* page1 = nullptr;
  for (const char* name : {"Page1", "Page2", "Page3"}) {
    auto* page = new QWidget(Notebook1);
    page->setObjectName(QString::fromLatin1(name));
    Notebook1->addWidget(page);
    if (!page1) page1 = page;
  }
  Notebook1->setCurrentWidget(page1);
  Notebook1->installEventFilter(this);

  ComboBox1 = new ChapterBox(page1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setGeometry(2, 2, 423, 28);
  QFont boxFont(QStringLiteral("MS Sans Serif"));
  boxFont.setPixelSize(16);
  boxFont.setBold(true);
  ComboBox1->setFont(boxFont);
  // The list drops down as menu items of the box itself; the entry under
  // the pointer or the keys is shown in reverse so the learner sees which
  // one a click or Enter takes.
  ComboBox1->setStyleSheet(
      QStringLiteral("QComboBox { background-color: navy; color: yellow; }"
                     "QComboBox QAbstractItemView { background-color: navy; }"
                     "QComboBox::item { background-color: navy; color: yellow; min-height: 20px; }"
                     "QComboBox::item:selected { background-color: yellow; color: navy; }"));
  // The box shows its prompt until an entry is chosen.
  ComboBox1->setPlaceholderText(QStringLiteral("Текст"));
  accessibility::NameField(*ComboBox1, ComboBox1->placeholderText());
  ComboBox1->setCurrentIndex(-1);
  connect(ComboBox1, &QComboBox::activated, this,
          platform::Guard(this, &TFormPdd::ComboBox1Change));

  SpeedButton1 = MakeButton(
      page1, 1, 1,
      QStringLiteral("К первому  листу|Переход к первому листу просматриваемых документов"));
  SpeedButton2 = MakeButton(page1, 2, 2, QStringLiteral("Назад|Преедыдущая страница(шаг назад)"));
  SpeedButton3 =
      MakeButton(page1, 3, 3, QStringLiteral("Вперед|Страница предшествующая шагу назад"));
  SpeedButton4 = MakeButton(page1, 4, 4, QStringLiteral("Листать назад|Листать книгу назад"));
  SpeedButton5 = MakeButton(page1, 5, 5, QStringLiteral("Листать вперед|Листать книгу вперед"));
  SpeedButton6 = MakeButton(page1, 6, 0, QStringLiteral("Закрыть|Завершить работу"));
  connect(SpeedButton1, &QToolButton::clicked, this,
          platform::Guard(this, &TFormPdd::SpeedButton1Click));
  connect(SpeedButton2, &QToolButton::clicked, this,
          platform::Guard(this, &TFormPdd::SpeedButton2Click));
  connect(SpeedButton3, &QToolButton::clicked, this,
          platform::Guard(this, &TFormPdd::SpeedButton3Click));
  connect(SpeedButton4, &QToolButton::clicked, this,
          platform::Guard(this, &TFormPdd::SpeedButton4Click));
  connect(SpeedButton5, &QToolButton::clicked, this,
          platform::Guard(this, &TFormPdd::SpeedButton5Click));
  connect(SpeedButton6, &QToolButton::clicked, this,
          platform::Guard(this, &TFormPdd::SpeedButton6Click));

  CppWebBrowser1 = new TCppWebBrowser(client);
  CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
  CppWebBrowser1->setAccessibleName(windowTitle());
  new reading::PageZoom(CppWebBrowser1);
  // Chapters are read back and forth: pages shown before are kept.
  CppWebBrowser1->KeepShownPages();

  column->addWidget(Notebook1);
  column->addWidget(CppWebBrowser1, 1);
  setWidget(client);
  ArrangeToolbar();
}

SpeedButton* TFormPdd::MakeButton(QWidget* page, int number, int tag, const QString& hint) {
  auto* button = new SpeedButton(page);
  button->setObjectName(QStringLiteral("SpeedButton%1").arg(number));
  button->setGeometry(0, 2, 26, 26);
  button->Tag = tag;
  button->setHint(hint);
  button->setIcon(ReaderGlyph(number));
  return button;
}

void TFormPdd::ShowKind(platform::OwnerWnd handle, int kind) {
  EnableNavButtons(false);
  FOwnerWnd = handle;
  FKind = kind;
  if (const reading::DocKindInfo* info = reading::FindDocKind(kind)) {
    setWindowTitle(QString::fromUtf8(info->caption));
    ComboBox1->setPlaceholderText(QString::fromUtf8(info->prompt));
    // A screen reader names the page view after the collection and the
    // chapter box after its prompt.
    CppWebBrowser1->setAccessibleName(windowTitle());
    accessibility::NameField(*ComboBox1, ComboBox1->placeholderText());
  }
  ComboBox1->setCurrentIndex(-1);
  BuildChapterList();
  if (FPageCount > 0) {
    SpeedButton5->setEnabled(true);
    FPage = 1;
    ShowPage();
  } else {
    // No page of this kind: the previous kind's page does not stay on show.
    FPage = 0;
    CppWebBrowser1->clear();
  }
  ClickAtCursor();
}

void TFormPdd::CloseReader() { close(); }

void TFormPdd::EnableNavButtons(bool on) {
  // Exactly our button class, as the form's own buttons are; the close
  // button (Tag 0) is never touched.
  const char* buttonClass = SpeedButton::staticMetaObject.className();
  for (QObject* child : findChildren<QObject*>()) {
    if (std::strcmp(child->metaObject()->className(), buttonClass) != 0) continue;
    auto* button = static_cast<SpeedButton*>(child);
    if (button->Tag >= 1 && button->Tag <= 5) button->setEnabled(on);
  }
}

void TFormPdd::BuildChapterList() {
  ComboBox1->clear();
  FPageCount = 0;
  const reading::DocKindInfo* info = reading::FindDocKind(FKind);
  if (!info) return;
  const reading::ChapterList chapters = reading::ScanChapters(
      platform::ContentPath(QString::fromUtf8(info->folder)), QString::fromUtf8(info->stem));
  ComboBox1->addItems(chapters.entries);
  ComboBox1->setCurrentIndex(-1);
  FPageCount = chapters.pageCount;
  if (!chapters.errors.isEmpty()) {
    QStringList named = chapters.errors.mid(0, kNamedErrors);
    if (chapters.errors.size() > kNamedErrors)
      named << QStringLiteral("... и еще %1").arg(chapters.errors.size() - kNamedErrors);
    platform::ReportError(named.join('\n'));
  }
}

void TFormPdd::ShowPage() {
  if (FPage < 1) return;  // a kind without pages has nothing to show
  CppWebBrowser1->Navigate(platform::ContentPath(reading::PageRelativePath(FKind, FPage)));
  CppWebBrowser1->setFocus();
}

void TFormPdd::ComboBox1Change(int index) {
  if (index < 0) return;
  FPage = index + 1;
  ShowPage();
  if (FPageCount > 1) EnableNavButtons(true);
  CppWebBrowser1->setFocus();
  ClickAtCursor();
}

void TFormPdd::ArrangeToolbar() {
  const int w = SpeedButton1->width();
  const int W = Notebook1->width();
  SpeedButton* buttons[] = {SpeedButton1, SpeedButton2, SpeedButton3,
                            SpeedButton4, SpeedButton5, SpeedButton6};
  for (int i = 0; i < 6; ++i) buttons[i]->move(W - (6 - i) * w, buttons[i]->y());
  ComboBox1->resize(std::max(0, W - 6 * w - 2), ComboBox1->height());
}

bool TFormPdd::ClickAtCursor() {
  // The page view needs the activation a click gives it before it takes the
  // wheel and the keys; a click anywhere else could work a control the
  // learner never touched, so nothing is sent at all, and only the page
  // view under the pointer is activated.
  platform::Platform& system = platform::current();
  QWidget* under = system.widgetAt(system.cursorPos());
  if (!under || (under != CppWebBrowser1 && under != CppWebBrowser1->viewport())) return false;
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  CppWebBrowser1->setFocus(Qt::MouseFocusReason);
  return true;
}

void TFormPdd::SpeedButton1Click() {
  FPage = 1;
  ShowPage();
}

void TFormPdd::SpeedButton2Click() { CppWebBrowser1->GoBack(); }

void TFormPdd::SpeedButton3Click() {
  CppWebBrowser1->GoForward();
  SpeedButton2->setEnabled(true);
}

void TFormPdd::SpeedButton4Click() {
  FPage = FPage < 2 ? FPageCount : FPage - 1;
  ShowPage();
}

void TFormPdd::SpeedButton5Click() {
  FPage = FPage < FPageCount ? FPage + 1 : 1;
  if (FPageCount > 1) EnableNavButtons(true);
  ShowPage();
}

void TFormPdd::SpeedButton6Click() { close(); }

void TFormPdd::closeEvent(QCloseEvent* event) {
  // Whatever closes the reader (its button, the frame, the main window),
  // the main window hears of it once.
  if (!FClosingNoticeSent) {
    FClosingNoticeSent = true;
    platform::SendNotice(FOwnerWnd, platform::UM_DOCCLOSED);
  }
  QMdiSubWindow::closeEvent(event);
}

bool TFormPdd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Notebook1 && event->type() == QEvent::Resize) FormResize();
  return QMdiSubWindow::eventFilter(watched, event);
}
