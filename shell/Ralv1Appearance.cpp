// Appearance and input preferences: colours, font size, the button bar, the
// splash animation, digit-key answering and the resolution offer's mark.

#include "learning/hardestwindow.h"
#include "learning/rulessearchwindow.h"
#include "learning/searchwindow.h"
#include "platform/colors.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "platform/rxgifanimator.h"
#include "progress/progresshub.h"
#include "reading/Zast.h"
#include "shell/Ralv1.h"
#include "shell/settingsstore.h"
#include "tickets/ticketswindow.h"
#include "training/BILET.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QStackedWidget>

using platform::ColorNumber;

namespace {
// Asks the one shared colour chooser; it opens on the colour chosen last.
std::optional<ColorNumber> chooseColor(TRalver* window, QColor& lastChosen) {
  // A cancelled dialog returns before lastChosen is touched, so the next chooser opens on the same
  // colour as this one.
  const auto chosen = platform::current().chooseColor(window, lastChosen);
  if (!chosen) return std::nullopt;
  lastChosen = *chosen;
  return platform::NumberFromColor(*chosen);
}
}  // namespace

void TRalver::BackgroundColor1Click() {
  if (const auto color = chooseColor(this, FLastChosenColor)) {
    SetWindowColor(*color);
    if (TrainingWindow) TrainingWindow->SetBackgroundColor(*color);
  }
  // Widening by one pixel makes the frame repaint its background; done on
  // cancel as well.
  resize(width() + 1, height());
}

void TRalver::ButtonPanelColor1Click() {
  if (const auto color = chooseColor(this, FLastChosenColor)) SetNotebookColor(*color);
}

void TRalver::StatusBarColor1Click() {
  if (const auto color = chooseColor(this, FLastChosenColor)) SetStatusBarColor(*color);
}

void TRalver::TextPanel1Click() {
  const auto color = chooseColor(this, FLastChosenColor);
  // The chooser opens even without a training window, but the colour is then neither applied nor
  // stored; only FLastChosenColor has changed. With a window open the setting is written at once.
  if (!color || !TrainingWindow) return;
  TrainingWindow->SetPanelColor(*color);
  WriteSetting(settingkeys::kPanelColor, static_cast<std::int32_t>(*color));
}

void TRalver::MakeBig1Click() {
  ++FontSize;
  ApplyFontSize();
}

void TRalver::MakeLite1Click() {
  // Steps down to 8 and no further: 9 becomes 8, and 8 stays 8. A size already below 8 is not
  // raised.
  if (FontSize > 8) --FontSize;
  ApplyFontSize();
}

void TRalver::ApplyFontSize() {
  // Each of these pointers is null while its window is closed. Progress is created in the
  // constructor and needs no test.
  if (TrainingWindow) TrainingWindow->SetFontSize(FontSize);
  if (TicketsWindow) TicketsWindow->SetFontSize(FontSize);
  if (SearchWindow) SearchWindow->SetFontSize(FontSize);
  if (HardestWindow) HardestWindow->SetFontSize(FontSize);
  if (RulesSearchWindow) RulesSearchWindow->SetFontSize(FontSize);
  Progress->viewFontSizeChanged();
}

void TRalver::HidePanel1Click() {
  // isVisibleTo ignores whether the main window itself is shown, so the bar's own state is read
  // correctly even while the window is hidden. A checked item means the bar is hidden, hence the
  // mark takes the old visibility.
  const bool wasVisible = Notebook->isVisibleTo(this);
  Notebook->setVisible(!wasVisible);
  HidePanel1->setChecked(wasVisible);
}

// A checked item means the animation is stopped, so the splash gets the negated mark. Without a
// splash window or the fon.gif file only the mark changes.
void TRalver::Animate1Click() {
  // The mark has been inverted by the checkable menu item itself.
  if (SplashWindow &&
      QFileInfo::exists(platform::ContentPath(QStringLiteral("\\Designe\\fon.gif"))))
    SplashWindow->RxGIFAnimator1->SetAnimate(!Animate1->isChecked());
}

// The marks of NoKey1 and ViklDial1 are inverted by their checkable menu
// items; the training window and the timer read them when they need them.
void TRalver::NoKey1Click() {}

void TRalver::ViklDial1Click() {}

void TRalver::NotebookClick() { MdiArea()->activatePreviousSubWindow(); }

void TRalver::NotebookDblClick() { MdiArea()->cascadeSubWindows(); }

void TRalver::OfferResolutionChange() {
  auto& os = platform::current();
  // Only the width counts here: a 1024 by 600 screen gets no offer, although the search below also
  // asks for a height of 768.
  if (os.screenSize().width() >= 1024) return;
  const QString question = QStringLiteral(
      "  Если Вас раздражает этот диалог - отключите его (измените разрешение\n"
      "экрана монитора или поставьте соответствующую галочку в меню файл).\n\n"
      "  Я лучше всего работаю начиная с разрешения экрана монитора не\n"
      "менее 1024*768 pix.\n"
      "  Лучшее для меня разрешение - 1024*768 pix. У Вас меньше - это приведет\n"
      "к некоторым искажениям картинок и затруднениям моей работы в режиме\n"
      "администратора!\n\n"
      "     Попытаться установить Вам разрешение 1024*768?\n");
  if (os.messageBox(nullptr, QStringLiteral("Жаль !! Но не все потеряно!"), question,
                    platform::Buttons::YesNo) != platform::Answer::Yes)
    return;
  // The opt-out item goes as soon as the user agrees, whether or not a mode is then found and
  // applied.
  ViklDial1->setVisible(false);
  std::optional<platform::DisplayMode> chosen;
  // Takes the first mode that is large enough, not the closest. From 800x600, 1280x1024, 1024x768
  // in that order it picks 1280x1024. The first index without a mode ends the list.
  for (int index = 0;; ++index) {
    const auto mode = os.displayMode(index);
    if (!mode) break;
    if (mode->width >= 1024 && mode->height >= 768) {
      chosen = mode;
      break;
    }
  }
  if (!chosen) return;
  // The mode is tested before it is applied, and only Success changes the display; the other two
  // results just show a message.
  switch (os.testDisplayMode(*chosen)) {
    case platform::DisplayTest::Success:
      os.applyDisplayModeTemporarily(*chosen);
      break;
    case platform::DisplayTest::RestartRequired:
      platform::showMessage(platform::kApplicationTitle, QStringLiteral("Требуется перезагрузка"));
      break;
    case platform::DisplayTest::Failed:
      platform::showMessage(platform::kApplicationTitle,
                            QStringLiteral("Установка не поддерживается монитором"));
      break;
  }
}
