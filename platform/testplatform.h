#pragma once
// A scripted platform for tests: every message box is recorded and answered
// from a queue, modal dialogs run a scripted step instead of a modal loop,
// and the screen, the clock, the display modes and the colour chooser are
// whatever the test sets.

#include "platform/platform.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace platform {

struct RecordedBox {
  bool hasOwner = false;
  QString caption;
  QString text;
  Buttons buttons = Buttons::Ok;
  std::optional<Answer> defaultButton;
};

class TestPlatform : public Platform {
 public:
  // What a scripted modal step does with the dialog; returns the result code.
  using DialogScript = std::function<int(QDialog&)>;

  Answer messageBox(QWidget* owner, const QString& caption, const QString& text, Buttons buttons,
                    std::optional<Answer> defaultButton = {}) override;
  int showModal(QDialog& dialog) override;
  std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
  std::optional<QString> chooseSaveFile(QWidget* owner, const QString& caption,
                                        const QString& suggested, const QString& filter) override;
  QSize screenSize() override { return screen; }
  QDateTime localTime() override { return now; }
  void playSoundAsync(const QString& wavPath) override { sounds.push_back(wavPath); }
  std::optional<DisplayMode> displayMode(int index) override;
  DisplayTest testDisplayMode(const DisplayMode& mode) override;
  bool applyDisplayModeTemporarily(const DisplayMode& mode) override;
  QString programDir() override { return contentRoot; }
  QPoint cursorPos() override { return cursor; }
  QWidget* widgetAt(const QPoint& globalPos) override;
  bool windowExposed(const QWindow&) override { return windowsExposed; }
  QString instructorSecretFile() override { return instructorSecret; }
  bool runsAsAdministrator() override { return administrator; }
  std::optional<QString> readHiddenLine(const QString& prompt) override;
  void clearOwnClipboardText() override;

  // A copy made in the program: the text is on the clipboard and ours.
  void copyOwnText(const QString& text) { clipboard = {text, true}; }

  // Boxes shown so far, oldest first.
  std::vector<RecordedBox> boxes;
  // Answers for Yes/No boxes, taken in order; No when the queue is empty.
  std::deque<Answer> answers;
  // A Yes/No box is answered by Enter (its default button) instead.
  bool answerByEnter = false;
  // Steps for modal dialogs, taken in order; an empty queue rejects the dialog.
  std::deque<DialogScript> dialogs;
  // Colours the chooser returns, in order; nullopt (cancel) when empty.
  std::deque<std::optional<QColor>> colors;
  // The initial colour each chooser call was opened on.
  std::vector<QColor> colorInitials;
  // Files the save chooser returns, in order; nullopt (cancel) when empty.
  std::deque<std::optional<QString>> saveFiles;
  // The caption of each save chooser call.
  std::vector<QString> saveCaptions;

  QSize screen{1280, 1024};
  QDateTime now{QDate(2026, 1, 1), QTime(12, 0, 0)};
  std::vector<QString> sounds;
  std::vector<DisplayMode> modes;
  DisplayTest testResult = DisplayTest::Success;
  std::vector<DisplayMode> applied;
  QPoint cursor;
  QString contentRoot;
  QWidget* widgetUnderCursor = nullptr;
  // False as if another program's window covered all of ours.
  bool windowsExposed = true;
  // Empty: this system keeps no instructor's secret (never the real one).
  QString instructorSecret;
  bool administrator = false;
  // The lines a command reads from the terminal, in order; the prompts it
  // showed.
  std::deque<QString> typedLines;
  QStringList prompts;
  // The clipboard: its text and whether this program put it there.
  struct Clipboard {
    QString text;
    bool own = false;
  } clipboard;

  // The texts of the recorded boxes, for compact assertions.
  QStringList boxTexts() const;
  void clearBoxes() { boxes.clear(); }
};

// Installs a TestPlatform for the lifetime of the guard and gives access to it.
class ScopedTestPlatform {
 public:
  ScopedTestPlatform();
  ~ScopedTestPlatform();
  ScopedTestPlatform(const ScopedTestPlatform&) = delete;
  ScopedTestPlatform& operator=(const ScopedTestPlatform&) = delete;
  TestPlatform* operator->() { return platform_; }
  TestPlatform& operator*() { return *platform_; }

 private:
  TestPlatform* platform_;
  std::unique_ptr<Platform> previous_;
};

}  // namespace platform
