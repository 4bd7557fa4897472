#include "platform/platform.h"

#include "platform/desktopplatform.h"

namespace platform {
namespace {
std::unique_ptr<Platform>& slot() {
  static std::unique_ptr<Platform> instance;
  return instance;
}
}  // namespace

Platform& current() {
  auto& instance = slot();
  if (!instance) instance = std::make_unique<DesktopPlatform>();
  return *instance;
}

std::unique_ptr<Platform> install(std::unique_ptr<Platform> platform) {
  auto previous = std::move(slot());
  slot() = std::move(platform);
  return previous;
}

void showMessage(const QString& caption, const QString& text) {
  current().messageBox(nullptr, caption, text, Buttons::Ok);
}

}  // namespace platform
