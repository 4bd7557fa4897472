/*
 * Serves the program's requests to the outside world through Qt, and through direct system calls
 * where Qt has none: dialogs, screen, sound player, administrator test and hidden terminal input.
 * Cancelled dialogs come back as an empty optional, so callers need not know Qt's own signs for
 * it. Two parts hold state. A clipboard watch records the text this program put there, so that
 * clearing later removes that text and leaves other programs' alone. A guard object switches the
 * terminal's echo off while a line is read and puts it back afterwards, also when a signal ends
 * the program.
 */
#include "platform/desktopplatform.h"

#include "platform/x11visibility.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>

#include <csignal>
#endif

namespace platform {

DesktopPlatform::DesktopPlatform(QString contentRoot) : contentRoot_(std::move(contentRoot)) {
  // Does nothing while no GUI application exists; clearOwnClipboardText tries again, so the
  // platform may be built before QApplication.
  watchClipboard();
}

// The watch's lambda holds `this`, and the clipboard can outlive this object.
DesktopPlatform::~DesktopPlatform() { QObject::disconnect(clipboardWatch_); }

// Plain text keeps a "<" in a message from being read as markup. In a YesNo box only an explicit
// Answer::No makes No the default; no value given means Yes. An Ok box ignores defaultButton.
void SetUpMessageBox(QMessageBox& box, const QString& caption, const QString& text, Buttons buttons,
                     std::optional<Answer> defaultButton) {
  box.setWindowTitle(caption);
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  if (buttons == Buttons::YesNo) {
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(defaultButton == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    return;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
}

Answer DesktopPlatform::messageBox(QWidget* owner, const QString& caption, const QString& text,
                                   Buttons buttons, std::optional<Answer> defaultButton) {
  QMessageBox box(owner);
  SetUpMessageBox(box, caption, text, buttons, defaultButton);
  const int pressed = box.exec();
  // Whatever is not Yes counts as No, so a box closed without a choice never agrees to anything.
  if (buttons == Buttons::YesNo) return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
  return Answer::Ok;
}

int DesktopPlatform::showModal(QDialog& dialog) { return dialog.exec(); }

std::optional<QColor> DesktopPlatform::chooseColor(QWidget* owner, const QColor& initial) {
  const QColor chosen = QColorDialog::getColor(initial, owner);
  // Qt reports a cancelled colour dialog as an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

std::optional<QString> DesktopPlatform::chooseSaveFile(QWidget* owner, const QString& caption,
                                                       const QString& suggested,
                                                       const QString& filter) {
  const QString chosen = QFileDialog::getSaveFileName(owner, caption, suggested, filter);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

QSize DesktopPlatform::screenSize() {
  // The whole primary screen, task bars included; the fixed size stands in when Qt knows no
  // screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
  return {1024, 768};
}

QDateTime DesktopPlatform::localTime() { return QDateTime::currentDateTime(); }

namespace {

// Beside the program in a build (and always on Windows), under libexec when
// installed.
QString SoundPlayerPath() {
  const QString folder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
  return folder + QStringLiteral("/zorban-sound.exe");
#else
  const QString beside = folder + QStringLiteral("/zorban-sound");
  // False for a missing file as well as for one without the execute bit. A program in /usr/bin
  // then gets /usr/bin/../libexec/zorban/zorban-sound.
  if (QFileInfo(beside).isExecutable()) return beside;
  return folder + QStringLiteral("/../libexec/zorban/zorban-sound");
#endif
}

}  // namespace

// Returns at once: the player runs as a child process that deletes itself through one of the two
// handlers below. A missing sound file beeps without starting a process.
void DesktopPlatform::playSoundAsync(const QString& wavPath) {
  if (!QFileInfo::exists(wavPath)) {
    QApplication::beep();
    return;
  }
  // The sound plays from its file in the player beside the program, so the
  // program never loads the audio stack or holds the sound; a player that
  // is missing, fails or finds no audio device gives the beep.
  auto* player = new QProcess(qApp);
  QObject::connect(player, &QProcess::finished, player,
                   [player](int exitCode, QProcess::ExitStatus status) {
                     if (status != QProcess::NormalExit || exitCode != 0) QApplication::beep();
                     player->deleteLater();
                   });
  // A process that never started emits no finished(), so that case is handled here. A crash emits
  // both signals and is left to the handler above; taking it here too would beep twice.
  QObject::connect(player, &QProcess::errorOccurred, player,
                   [player](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     QApplication::beep();
                     player->deleteLater();
                   });
  player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The path goes as one argument with no shell between, so spaces in it need no quoting.
  player->start(SoundPlayerPath(), {wavPath});
}

// Qt offers no way to switch the display mode, so the enumeration reports
// none and the offer changes nothing.
std::optional<DisplayMode> DesktopPlatform::displayMode(int) { return std::nullopt; }

DisplayTest DesktopPlatform::testDisplayMode(const DisplayMode&) { return DisplayTest::Failed; }

bool DesktopPlatform::applyDisplayModeTemporarily(const DisplayMode&) { return false; }

QString DesktopPlatform::programDir() {
  return contentRoot_.isEmpty() ? QCoreApplication::applicationDirPath() : contentRoot_;
}

QPoint DesktopPlatform::cursorPos() { return QCursor::pos(); }

QWidget* DesktopPlatform::widgetAt(const QPoint& globalPos) {
  return QApplication::widgetAt(globalPos);
}

bool DesktopPlatform::windowExposed(const QWindow& window) {
  // X11WindowSeen is asked only once Qt itself calls the window exposed.
  return window.isExposed() && X11WindowSeen(window);
}

QString DesktopPlatform::instructorSecretFile() {
#ifdef Q_OS_WIN
  // %ProgramData% as Windows knows it, not as the environment says: an
  // account may set its own variables.
  const QStringList shared =
      QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  // Qt lists the user's own folder first and the shared ProgramData second, hence index 1.
  QString programData = shared.size() > 1 ? shared[1] : QString();
  if (programData.isEmpty()) programData = qEnvironmentVariable("ProgramData");
  if (programData.isEmpty()) return {};
  return QDir::fromNativeSeparators(programData) + QStringLiteral("/Zorban/instructor");
#else
  return QStringLiteral("/etc/zorban/instructor");
#endif
}

bool DesktopPlatform::runsAsAdministrator() {
#ifdef Q_OS_WIN
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                0, 0, 0, 0, 0, 0, &administrators))
    return false;
  BOOL member = FALSE;
  // A failed check counts as not being an administrator. The null token means the caller's own, so
  // an administrator's unelevated process under UAC gets false too.
  if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
  FreeSid(administrators);
  return member != FALSE;
#else
  // The effective user counts, so a run through sudo is an administrator's.
  return ::geteuid() == 0;
#endif
}

namespace {

#ifndef Q_OS_WIN
// The terminal as it was, for a Ctrl+C that ends the program mid-line: the
// shell must not be left without its echo.
termios gTerminalMode{};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the echo back, then lets the signal act as if never caught, so the parent sees the program
// ended by it. The raised signal is blocked while this handler runs and takes effect when it
// returns.
void RestoreTerminalAndEnd(int signal) {
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gTerminalMode);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
#endif

// The terminal's echo off for as long as the guard lives; nothing on a
// standard input that is no terminal.
class EchoOff {
 public:
  EchoOff() {
#ifdef Q_OS_WIN
    // GetConsoleMode fails on a pipe or file, which leaves terminal_ false and the destructor
    // idle.
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    terminal_ = GetConsoleMode(input_, &mode_) != 0;
    if (terminal_) SetConsoleMode(input_, mode_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
#else
    terminal_ = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &mode_) == 0;
    if (terminal_) {
      // Filled before the handlers are installed: a signal arriving right after must find the mode
      // to restore. It is global because a signal handler receives no object.
      gTerminalMode = mode_;
      struct sigaction restore {};
      restore.sa_handler = RestoreTerminalAndEnd;
      sigemptyset(&restore.sa_mask);
      for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &restore, &previous_[i]);
      // Works on a copy, since mode_ must stay as found for the destructor. TCSAFLUSH also drops
      // what was typed before the echo went off.
      termios quiet = mode_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quiet.c_lflag |= ECHONL;  // the Enter still ends the line on screen
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#endif
  }
  ~EchoOff() {
    if (!terminal_) return;
#ifdef Q_OS_WIN
    SetConsoleMode(input_, mode_);
    // With echo off the console does not show the Enter, so the line is ended here.
    std::fputs("\n", stderr);
#else
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode_);
    // Handlers go back after the terminal does; a signal between the two steps still restores the
    // echo.
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
      ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
#endif
  }
  // A copy would restore the terminal and the handlers a second time.
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  bool terminal() const { return terminal_; }

 private:
  bool terminal_ = false;
#ifdef Q_OS_WIN
  HANDLE input_ = nullptr;
  DWORD mode_ = 0;
#else
  termios mode_{};
  struct sigaction previous_[std::size(kEndingSignals)]{};
#endif
};

}  // namespace

// Empty optional at end of input; an empty line is an empty string. The echo goes off before the
// prompt appears, so an answer typed at once stays hidden, and returns when `quiet` is destroyed.
std::optional<QString> DesktopPlatform::readHiddenLine(const QString& prompt) {
  const EchoOff quiet;
  // A prompt only for a person at the terminal; fed lines need none.
  if (quiet.terminal()) {
    // On stderr, so redirected standard output does not receive the prompt.
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
  }
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  // Fed lines may end in CR LF, and getline removes only the LF: "abc\r" becomes "abc".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

namespace {

// A mode's position here is its slot in ownClipboardText_, so both arrays must keep the same size
// and order.
constexpr std::array<QClipboard::Mode, 2> kClipboardModes{QClipboard::Clipboard,
                                                          QClipboard::Selection};

// Qt's in-process clipboard (offscreen, minimal) holds only what this
// program put there; a system clipboard says whether we own it.
bool HeldByUs(const QClipboard& clipboard, QClipboard::Mode mode) {
  static const QStringList kSystemClipboards{QStringLiteral("xcb"), QStringLiteral("windows"),
                                             QStringLiteral("cocoa")};
  const QString name = QGuiApplication::platformName();
  // Matched by prefix, because Wayland plugins have several names, such as "wayland-egl".
  const bool system =
      kSystemClipboards.contains(name) || name.startsWith(QStringLiteral("wayland"));
  if (!system) return true;
  return mode == QClipboard::Selection ? clipboard.ownsSelection() : clipboard.ownsClipboard();
}

}  // namespace

// Safe to call repeatedly: an existing watch is kept. Without a QGuiApplication there is no
// clipboard to watch.
void DesktopPlatform::watchClipboard() {
  if (clipboardWatch_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboardWatch_ =
      QObject::connect(clipboard, &QClipboard::changed, [this, clipboard](QClipboard::Mode mode) {
        for (size_t i = 0; i < kClipboardModes.size(); ++i) {
          if (kClipboardModes[i] != mode) continue;
          // Copying "abc" here stores "abc"; when another program then copies something, the slot
          // becomes null and is no longer ours to clear.
          ownClipboardText_[i] = HeldByUs(*clipboard, mode) ? clipboard->text(mode) : QString();
        }
      });
}

void DesktopPlatform::clearOwnClipboardText() {
  // A watch that starts only now has recorded nothing, so this call clears nothing.
  watchClipboard();
  if (!clipboardWatch_) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (size_t i = 0; i < kClipboardModes.size(); ++i) {
    const QClipboard::Mode mode = kClipboardModes[i];
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) continue;
    const QString own = ownClipboardText_[i];
    // Clears only if text was recorded, the clipboard is still ours and it still holds that very
    // text.
    if (own.isEmpty() || !HeldByUs(*clipboard, mode) || clipboard->text(mode) != own) continue;
    clipboard->clear(mode);
    ownClipboardText_[i].clear();
  }
}

}  // namespace platform
