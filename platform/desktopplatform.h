#pragma once

#include "platform/platform.h"

#include <QMetaObject>

#include <array>
#include <utility>

class QMessageBox;

namespace platform {

// The platform of a real run, on Qt.
class DesktopPlatform : public Platform {
 public:
  // The content tree the program works on; empty: the program's folder.
  explicit DesktopPlatform(QString contentRoot = {});
  ~DesktopPlatform() override;
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;
  Answer messageBox(QWidget* owner, const QString& caption, const QString& text, Buttons buttons,
                    std::optional<Answer> defaultButton = {}) override;
  int showModal(QDialog& dialog) override;
  std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
  std::optional<QString> chooseSaveFile(QWidget* owner, const QString& caption,
                                        const QString& suggested, const QString& filter) override;
  QSize screenSize() override;
  QDateTime localTime() override;
  void playSoundAsync(const QString& wavPath) override;
  std::optional<DisplayMode> displayMode(int index) override;
  DisplayTest testDisplayMode(const DisplayMode& mode) override;
  bool applyDisplayModeTemporarily(const DisplayMode& mode) override;
  QString programDir() override;
  QPoint cursorPos() override;
  QWidget* widgetAt(const QPoint& globalPos) override;
  bool windowExposed(const QWindow& window) override;
  QString instructorSecretFile() override;
  bool runsAsAdministrator() override;
  std::optional<QString> readHiddenLine(const QString& prompt) override;
  void clearOwnClipboardText() override;

 private:
  void watchClipboard();

  QString contentRoot_;
  // The text this program last put on the clipboard and on the selection;
  // null when another program's text came after it.
  std::array<QString, 2> ownClipboardText_;
  QMetaObject::Connection clipboardWatch_;
};

// Sets up the box messageBox shows: texts, icon, buttons and the default.
void SetUpMessageBox(QMessageBox& box, const QString& caption, const QString& text, Buttons buttons,
                     std::optional<Answer> defaultButton);

}  // namespace platform
