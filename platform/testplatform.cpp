#include "platform/testplatform.h"

#include <QDialog>

namespace platform {

Answer TestPlatform::messageBox(QWidget* owner, const QString& caption, const QString& text,
                                Buttons buttons, std::optional<Answer> defaultButton) {
  boxes.push_back({owner != nullptr, caption, text, buttons, defaultButton});
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (answerByEnter) return defaultButton.value_or(Answer::Yes);
  if (answers.empty()) return Answer::No;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

int TestPlatform::showModal(QDialog& dialog) {
  if (dialogs.empty()) {
    dialog.reject();
    return QDialog::Rejected;
  }
  DialogScript script = std::move(dialogs.front());
  dialogs.pop_front();
  return script(dialog);
}

std::optional<QColor> TestPlatform::chooseColor(QWidget*, const QColor& initial) {
  colorInitials.push_back(initial);
  if (colors.empty()) return std::nullopt;
  auto chosen = colors.front();
  colors.pop_front();
  return chosen;
}

std::optional<QString> TestPlatform::chooseSaveFile(QWidget*, const QString& caption,
                                                    const QString&, const QString&) {
  saveCaptions.push_back(caption);
  if (saveFiles.empty()) return std::nullopt;
  // Swapped out rather than copied: GCC takes a copy of an optional string
  // for a read of uninitialised memory.
  std::optional<QString> chosen;
  chosen.swap(saveFiles.front());
  saveFiles.pop_front();
  return chosen;
}

std::optional<DisplayMode> TestPlatform::displayMode(int index) {
  if (index < 0 || index >= static_cast<int>(modes.size())) return std::nullopt;
  return modes[static_cast<size_t>(index)];
}

DisplayTest TestPlatform::testDisplayMode(const DisplayMode&) { return testResult; }

bool TestPlatform::applyDisplayModeTemporarily(const DisplayMode& mode) {
  applied.push_back(mode);
  screen = QSize(mode.width, mode.height);
  return true;
}

QWidget* TestPlatform::widgetAt(const QPoint&) { return widgetUnderCursor; }

std::optional<QString> TestPlatform::readHiddenLine(const QString& prompt) {
  prompts << prompt;
  if (typedLines.empty()) return std::nullopt;
  QString line = std::move(typedLines.front());
  typedLines.pop_front();
  return line;
}

void TestPlatform::clearOwnClipboardText() {
  if (clipboard.own) clipboard = {};
}

QStringList TestPlatform::boxTexts() const {
  QStringList texts;
  for (const auto& box : boxes) texts << box.text;
  return texts;
}

ScopedTestPlatform::ScopedTestPlatform() {
  auto platform = std::make_unique<TestPlatform>();
  platform_ = platform.get();
  previous_ = install(std::move(platform));
}

ScopedTestPlatform::~ScopedTestPlatform() { install(std::move(previous_)); }

}  // namespace platform
