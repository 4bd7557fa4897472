// The settings store of the main window: loaded once while the window is
// created, saved once when it closes.

#include "platform/platform.h"
#include "shell/Ralv1.h"
#include "shell/settingsstore.h"

#include <QAction>

using namespace settingkeys;

namespace {
constexpr std::int32_t kDefaultPanelColor = 16777152;  // hexadecimal FFFFC0
constexpr std::int32_t kUnreadableSetting = 16777215;  // white
}  // namespace

void TRalver::SetDefaultBounds() {
  const QSize screen = platform::current().screenSize();
  if (screen.width() >= 900)
    setGeometry(40, 40, screen.width() - 80, screen.height() - 80);
  else
    setGeometry(30, 20, screen.width() - 60, screen.height() - 40);
}

void TRalver::writeBoundsAndColors(SettingsStore& store) {
  store.write(kLeft, x());
  store.write(kWidth, width());
  store.write(kHeight, height());
  store.write(kTop, y());
  store.writeUnsigned(kButtonBarColor, NotebookColor());
  store.writeUnsigned(kWindowColor, WindowColor());
  store.writeUnsigned(kStatusBarColor, StatusBarColor());
}

void TRalver::LoadSettings() {
  SettingsStore store;
  // Each value is applied as soon as it is read; the first one missing
  // stops the reading and the defaults are written back.
  const auto apply = [&store](const QString& name, auto&& use) {
    const auto value = store.read(name);
    if (value) use(*value);
    return value.has_value();
  };
  QRect bounds = geometry();
  const bool complete =
      apply(kLeft,
            [&](int v) {
              bounds.moveLeft(v);
              setGeometry(bounds);
            }) &&
      apply(kTop,
            [&](int v) {
              bounds.moveTop(v);
              setGeometry(bounds);
            }) &&
      apply(kWidth,
            [&](int v) {
              bounds.setWidth(v);
              setGeometry(bounds);
            }) &&
      apply(kHeight,
            [&](int v) {
              bounds.setHeight(v);
              setGeometry(bounds);
            }) &&
      apply(kButtonBarColor,
            [&](int v) { SetNotebookColor(static_cast<platform::ColorNumber>(v)); }) &&
      apply(kWindowColor, [&](int v) { SetWindowColor(static_cast<platform::ColorNumber>(v)); }) &&
      apply(kStatusBarColor,
            [&](int v) { SetStatusBarColor(static_cast<platform::ColorNumber>(v)); }) &&
      apply(kDigitKeys, [&](int v) { NoKey1->setChecked(v != 0); }) &&
      apply(kNoAnimation, [&](int v) { Animate1->setChecked(v != 0); }) &&
      apply(kNoResolutionOffer, [&](int v) { ViklDial1->setChecked(v != 0); }) &&
      apply(kFontSize, [&](int v) { FontSize = v; });
  if (!complete) {
    SetDefaultBounds();
    writeBoundsAndColors(store);
    store.write(kDigitKeys, 0);
    store.write(kNoResolutionOffer, 0);
    store.write(kNoAnimation, 0);
    store.write(kPanelColor, kDefaultPanelColor);
    store.write(kHelpColor, kDefaultPanelColor);
    FontSize = 8;
    store.write(kFontSize, 8);
  }
  store.sync();
}

void TRalver::SaveSettings() {
  SettingsStore store;
  writeBoundsAndColors(store);
  store.write(kDigitKeys, NoKey1->isChecked() ? 1 : 0);
  store.write(kNoAnimation, Animate1->isChecked() ? 1 : 0);
  store.write(kFontSize, FontSize);
  const bool wide = platform::current().screenSize().width() >= 1024;
  store.write(kNoResolutionOffer, wide || ViklDial1->isChecked() ? 1 : 0);
  store.sync();
}

std::int32_t TRalver::ReadSetting(const QString& name) {
  SettingsStore store;
  if (!store.keyExists()) return kUnreadableSetting;
  return store.read(name).value_or(kUnreadableSetting);
}

platform::ColorNumber TRalver::PanelColor() {
  return static_cast<platform::ColorNumber>(ReadSetting(kPanelColor));
}

void TRalver::WriteSetting(const QString& name, std::int32_t value) {
  SettingsStore store;
  if (!store.keyExists()) return;
  store.write(name, value);
  store.sync();
}
