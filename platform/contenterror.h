#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A failure of the content tree or of a conversion (a file that cannot be
// opened, a text that is not a number). It stops the step under way; the
// default error handler shows its message, which names the file.
class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace platform
