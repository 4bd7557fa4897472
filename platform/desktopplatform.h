#pragma once

#include "platform/platform.h"

#include <utility>

namespace platform {

// The platform of a real run, on Qt.
class DesktopPlatform : public Platform {
 public:
  // The content tree the program works on; empty: the program's folder.
  explicit DesktopPlatform(QString contentRoot = {}) : contentRoot_(std::move(contentRoot)) {}
  Answer messageBox(QWidget* owner, const QString& caption, const QString& text,
                    Buttons buttons) override;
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
  QString instructorSecretFile() override;
  bool runsAsAdministrator() override;
  std::optional<QString> readHiddenLine(const QString& prompt) override;

 private:
  QString contentRoot_;
};

}  // namespace platform
