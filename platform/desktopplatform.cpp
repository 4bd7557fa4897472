#include "platform/desktopplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QUrl>

namespace platform {

DesktopPlatform::DesktopPlatform(QString contentRoot) : contentRoot_(std::move(contentRoot)) {
  watchClipboard();
}

DesktopPlatform::~DesktopPlatform() { QObject::disconnect(clipboardWatch_); }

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
  if (buttons == Buttons::YesNo) return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
  return Answer::Ok;
}

int DesktopPlatform::showModal(QDialog& dialog) { return dialog.exec(); }

std::optional<QColor> DesktopPlatform::chooseColor(QWidget* owner, const QColor& initial) {
  const QColor chosen = QColorDialog::getColor(initial, owner);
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
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
  return {1024, 768};
}

QDateTime DesktopPlatform::localTime() { return QDateTime::currentDateTime(); }

namespace {

// Beside the program in a build, under libexec when installed.
QString SoundPlayerPath() {
  const QString folder = QCoreApplication::applicationDirPath();
  const QString beside = folder + QStringLiteral("/zorban-sound");
  if (QFileInfo(beside).isExecutable()) return beside;
  return folder + QStringLiteral("/../libexec/zorban/zorban-sound");
}

}  // namespace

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
  QObject::connect(player, &QProcess::errorOccurred, player,
                   [player](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     QApplication::beep();
                     player->deleteLater();
                   });
  player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

namespace {

constexpr std::array<QClipboard::Mode, 2> kClipboardModes{QClipboard::Clipboard,
                                                          QClipboard::Selection};

// Qt's in-process clipboard (offscreen, minimal) holds only what this
// program put there; a system clipboard says whether we own it.
bool HeldByUs(const QClipboard& clipboard, QClipboard::Mode mode) {
  static const QStringList kSystemClipboards{QStringLiteral("xcb"), QStringLiteral("windows"),
                                             QStringLiteral("cocoa")};
  const QString name = QGuiApplication::platformName();
  const bool system =
      kSystemClipboards.contains(name) || name.startsWith(QStringLiteral("wayland"));
  if (!system) return true;
  return mode == QClipboard::Selection ? clipboard.ownsSelection() : clipboard.ownsClipboard();
}

}  // namespace

void DesktopPlatform::watchClipboard() {
  if (clipboardWatch_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboardWatch_ =
      QObject::connect(clipboard, &QClipboard::changed, [this, clipboard](QClipboard::Mode mode) {
        for (size_t i = 0; i < kClipboardModes.size(); ++i) {
          if (kClipboardModes[i] != mode) continue;
          ownClipboardText_[i] = HeldByUs(*clipboard, mode) ? clipboard->text(mode) : QString();
        }
      });
}

void DesktopPlatform::clearOwnClipboardText() {
  watchClipboard();
  if (!clipboardWatch_) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (size_t i = 0; i < kClipboardModes.size(); ++i) {
    const QClipboard::Mode mode = kClipboardModes[i];
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) continue;
    const QString own = ownClipboardText_[i];
    if (own.isEmpty() || !HeldByUs(*clipboard, mode) || clipboard->text(mode) != own) continue;
    clipboard->clear(mode);
    ownClipboardText_[i].clear();
  }
}

}  // namespace platform
