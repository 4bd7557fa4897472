#include "shell/settingsstore.h"

#include <QFileInfo>
#include <QSettings>

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            kOrganization, kApplication)) {}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::keyExists() const {
  return !settings_->allKeys().isEmpty() || QFileInfo::exists(settings_->fileName());
}

std::optional<std::int32_t> SettingsStore::read(const QString& name) const {
  const QVariant value = settings_->value(name);
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  const qlonglong number = value.toString().toLongLong(&ok);
  // DWORD values: anything from INT32_MIN up to UINT32_MAX, as 32 bits.
  if (!ok || number < INT32_MIN || number > static_cast<qlonglong>(UINT32_MAX)) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

namespace {

// A value already stored as this text is left alone: a key with nothing
// new is not written again (and its disk not synced) when the window closes.
template <typename Number>
void Store(QSettings& settings, const QString& name, Number value) {
  if (settings.value(name).toString() != QString::number(value)) settings.setValue(name, value);
}

}  // namespace

void SettingsStore::write(const QString& name, std::int32_t value) {
  Store(*settings_, name, value);
}

void SettingsStore::writeUnsigned(const QString& name, std::uint32_t value) {
  Store(*settings_, name, value);
}

bool SettingsStore::sync() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}
