#pragma once
// What the training window takes from the program around it, handed in when
// it is created, so that it reaches nothing above itself.

#include "platform/colors.h"

#include <QString>

#include <functional>
#include <optional>

namespace users {
class RecordFileIO;
}

struct TrainingLinks {
  // Reads the learner's number as the window opens; none: nobody is named.
  users::RecordFileIO* records = nullptr;
  // The player's name the last training window read, which a window whose
  // read fails keeps; it takes the name this one reads. None: it starts empty.
  QString* lastPlayerName = nullptr;
  // The status bar's name panel.
  std::function<void(const QString&)> showLearnerName;
  // "Разрешить отвечать нажатием цифровых клавиш", asked at every tick.
  std::function<bool()> digitKeysAnswer;
  // The stored background of the panels; none keeps the window's own.
  std::optional<platform::ColorNumber> panelColor;
};
