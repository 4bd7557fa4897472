#pragma once
// Our layer in place of the operating-system services the program needs:
// message boxes, modal dialogs, screen, sound, display modes, clock, pointer,
// the colour chooser, and the administrator's side of the system (the
// instructor's secret, the terminal of a command). The desktop build talks to Qt; tests install a
// scripted implementation, so no test ever blocks on a box or the clock.

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QDialog;
class QWidget;
class QWindow;

namespace platform {

enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int frequency = 0;
};

enum class DisplayTest { Success, RestartRequired, Failed };

class Platform {
 public:
  virtual ~Platform() = default;

  // A modal message box; owner may be null ("no owner window"). Enter takes
  // `defaultButton`; without one, the box's first button.
  virtual Answer messageBox(QWidget* owner, const QString& caption, const QString& text,
                            Buttons buttons, std::optional<Answer> defaultButton = {}) = 0;
  // Shows the dialog modally and returns its result code.
  virtual int showModal(QDialog& dialog) = 0;
  // The colour chooser; nullopt when cancelled.
  virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) = 0;
  // The chooser of a file to save, opened on `suggested`, showing files of
  // `filter` ("CSV (*.csv)"); nullopt when cancelled.
  virtual std::optional<QString> chooseSaveFile(QWidget* owner, const QString& caption,
                                                const QString& suggested,
                                                const QString& filter) = 0;

  virtual QSize screenSize() = 0;
  virtual QDateTime localTime() = 0;
  // Starts playing a WAV file and returns at once; a file that cannot be
  // played gives the system beep.
  virtual void playSoundAsync(const QString& wavPath) = 0;

  // Display modes of the primary display by index; nullopt past the last.
  virtual std::optional<DisplayMode> displayMode(int index) = 0;
  virtual DisplayTest testDisplayMode(const DisplayMode& mode) = 0;
  // Switches the display without recording the mode as permanent.
  virtual bool applyDisplayModeTemporarily(const DisplayMode& mode) = 0;

  // The directory of the program: the root of the content tree.
  virtual QString programDir() = 0;

  virtual QPoint cursorPos() = 0;
  virtual QWidget* widgetAt(const QPoint& globalPos) = 0;
  // Whether the system shows any part of the top-level window: not when it
  // is minimised, or wholly covered by another window, another program's
  // too, where the system tells. A change comes to the window as an
  // expose event.
  virtual bool windowExposed(const QWindow& window) = 0;

  // The file of the instructor's secret, outside any content tree, which
  // only the computer's administrator may write; empty when there is none.
  virtual QString instructorSecretFile() = 0;
  // True when running as root (an administrator on Windows).
  virtual bool runsAsAdministrator() = 0;
  // One line typed on the terminal with the echo off, after `prompt`; the
  // next line of the standard input, unprompted, when that is no terminal.
  // nullopt at the end of the input.
  virtual std::optional<QString> readHiddenLine(const QString& prompt) = 0;
  // Empties the clipboard (and the X11 selection) where it still holds the
  // text this program last put there: what a learner copied stays out of the
  // next learner's reach, and another program's text is left alone.
  virtual void clearOwnClipboardText() = 0;
};

// The platform in use; the desktop one unless another was installed.
Platform& current();
// Installs a platform (tests); returns the previous one.
std::unique_ptr<Platform> install(std::unique_ptr<Platform> platform);

// Shorthand for the common one-button box with no owner window.
void showMessage(const QString& caption, const QString& text);

// The application title, the caption of the default error box and of the
// plain information boxes.
inline const QString kApplicationTitle = QStringLiteral("Зорбан");

}  // namespace platform
