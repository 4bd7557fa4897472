// The settings store of the main window: loaded once while the window is
// created, saved once when it closes.

#include "platform/platform.h"
#include "shell/Ralv1.h"
#include "shell/settingsstore.h"

#include <QAction>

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
  store.write("left", x());
  store.write("width", width());
  store.write("height", height());
  store.write("top", y());
  store.writeUnsigned("instpancolor", NotebookColor());
  store.writeUnsigned("workpancolor", WindowColor());
  store.writeUnsigned("statuscolor", StatusBarColor());
}

void TRalver::LoadSettings() {
  SettingsStore store;
  // Each value is applied as soon as it is read; the first one missing
  // stops the reading and the defaults are written back.
  const auto apply = [&store](const char* name, auto&& use) {
    const auto value = store.read(QLatin1String(name));
    if (value) use(*value);
    return value.has_value();
  };
  QRect bounds = geometry();
  const bool complete =
      apply("left",
            [&](int v) {
              bounds.moveLeft(v);
              setGeometry(bounds);
            }) &&
      apply("top",
            [&](int v) {
              bounds.moveTop(v);
              setGeometry(bounds);
            }) &&
      apply("width",
            [&](int v) {
              bounds.setWidth(v);
              setGeometry(bounds);
            }) &&
      apply("height",
            [&](int v) {
              bounds.setHeight(v);
              setGeometry(bounds);
            }) &&
      apply("instpancolor",
            [&](int v) { SetNotebookColor(static_cast<platform::ColorNumber>(v)); }) &&
      apply("workpancolor",
            [&](int v) { SetWindowColor(static_cast<platform::ColorNumber>(v)); }) &&
      apply("statuscolor",
            [&](int v) { SetStatusBarColor(static_cast<platform::ColorNumber>(v)); }) &&
      apply("nokey", [&](int v) { NoKey1->setChecked(v != 0); }) &&
      apply("animate", [&](int v) { Animate1->setChecked(v != 0); }) &&
      apply("pixdial", [&](int v) { ViklDial1->setChecked(v != 0); }) &&
      apply("fontsize", [&](int v) { FontSize = v; });
  if (!complete) {
    SetDefaultBounds();
    writeBoundsAndColors(store);
    store.write("nokey", 0);
    store.write("pixdial", 0);
    store.write("animate", 0);
    store.write("textcolor", kDefaultPanelColor);
    store.write("helpcolor", kDefaultPanelColor);
    FontSize = 8;
    store.write("fontsize", 8);
  }
  store.sync();
}

void TRalver::SaveSettings() {
  SettingsStore store;
  writeBoundsAndColors(store);
  store.write("nokey", NoKey1->isChecked() ? 1 : 0);
  store.write("animate", Animate1->isChecked() ? 1 : 0);
  store.write("fontsize", FontSize);
  const bool wide = platform::current().screenSize().width() >= 1024;
  store.write("pixdial", wide || ViklDial1->isChecked() ? 1 : 0);
  store.sync();
}

std::int32_t TRalver::ReadSetting(const QString& name) {
  SettingsStore store;
  if (!store.keyExists()) return kUnreadableSetting;
  return store.read(name).value_or(kUnreadableSetting);
}

void TRalver::WriteSetting(const QString& name, std::int32_t value) {
  SettingsStore store;
  if (!store.keyExists()) return;
  store.write(name, value);
  store.sync();
}
