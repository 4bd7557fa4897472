#pragma once
// The digit keys that answer drill questions: the main-row keys 1, 2, 3 and
// the keypad keys 1, 2, 3. Qt has no per-key toggle state, so the latch keeps
// one from the key events of the application: every press flips the key's
// flag, a release lets the key go. A key counts as pressed when its flag is
// set and it is not held down at that moment, so two presses between polls
// cancel and a key still held is not taken.

#include <Qt>

#include <array>
#include <optional>

class QEvent;

namespace platform {

// In the order the poll takes them.
enum class DigitKey { Main1, Pad1, Main2, Pad2, Main3, Pad3 };
inline constexpr int kDigitKeyCount = 6;

class DigitKeyLatch {
 public:
  void Press(DigitKey key);
  void Release(DigitKey key);
  // Nothing is held any more (the application lost the keyboard).
  void ReleaseAll();
  // Flags and held keys all off.
  void Reset();

  bool CountsAsPressed(DigitKey key) const;
  // The first key in poll order that counts as pressed.
  std::optional<DigitKey> FirstPressed() const;
  // Clears the flag of every key that counts as pressed; a key still held
  // keeps its flag.
  void ClearPressed();

  // The digit key of a key code; keypad keys carry Qt::KeypadModifier.
  static std::optional<DigitKey> KeyOf(int key, Qt::KeyboardModifiers modifiers);
  // Takes a key press or release; auto-repeated presses are not presses.
  void HandleEvent(const QEvent* event);

 private:
  static int index(DigitKey key) { return static_cast<int>(key); }

  std::array<bool, kDigitKeyCount> toggled_{};
  std::array<bool, kDigitKeyCount> down_{};
};

// The application's latch, fed by WatchDigitKeys.
DigitKeyLatch& DigitKeys();
// Starts feeding DigitKeys() from the application's key events; once per
// process, later calls do nothing.
void WatchDigitKeys();

}  // namespace platform
