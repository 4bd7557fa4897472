#include "platform/desktopplatform.h"

#include <QApplication>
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

Answer DesktopPlatform::messageBox(QWidget* owner, const QString& caption, const QString& text,
                                   Buttons buttons) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  if (buttons == Buttons::YesNo) {
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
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

// Beside the program in a build (and always on Windows), under libexec when
// installed.
QString SoundPlayerPath() {
  const QString folder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
  return folder + QStringLiteral("/zorban-sound.exe");
#else
  const QString beside = folder + QStringLiteral("/zorban-sound");
  if (QFileInfo(beside).isExecutable()) return beside;
  return folder + QStringLiteral("/../libexec/zorban/zorban-sound");
#endif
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

}  // namespace platform
