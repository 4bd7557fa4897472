#pragma once
// The per-user settings key: named 32-bit integer values kept by QSettings in
// its native format (the registry key Software\Kelmo\ZorbanDoroznay on
// Windows, Qt's per-user file elsewhere).

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

// The names of the values, each declared here once.
namespace settingkeys {
inline const QString kLeft = QStringLiteral("left");
inline const QString kTop = QStringLiteral("top");
inline const QString kWidth = QStringLiteral("width");
inline const QString kHeight = QStringLiteral("height");
inline const QString kButtonBarColor = QStringLiteral("instpancolor");
inline const QString kWindowColor = QStringLiteral("workpancolor");
inline const QString kStatusBarColor = QStringLiteral("statuscolor");
inline const QString kDigitKeys = QStringLiteral("nokey");
inline const QString kNoAnimation = QStringLiteral("animate");
inline const QString kNoResolutionOffer = QStringLiteral("pixdial");
inline const QString kFontSize = QStringLiteral("fontsize");
// The background of the training window's panels.
inline const QString kPanelColor = QStringLiteral("textcolor");
// "Желаемая вероятность вспомнить", in percent; missing: 90.
inline const QString kRetention = QStringLiteral("retention");
// Written with the defaults; nothing reads it.
inline const QString kHelpColor = QStringLiteral("helpcolor");
}  // namespace settingkeys

class SettingsStore {
 public:
  SettingsStore();
  ~SettingsStore();

  // Opening without creating: false when the key holds nothing yet.
  bool keyExists() const;
  // A value that is missing or not an integer is a failed read.
  std::optional<std::int32_t> read(const QString& name) const;
  void write(const QString& name, std::int32_t value);
  // Colours and flags are stored as unsigned 32-bit values.
  void writeUnsigned(const QString& name, std::uint32_t value);
  bool sync();

  static inline const QString kOrganization = QStringLiteral("Kelmo");
  static inline const QString kApplication = QStringLiteral("ZorbanDoroznay");

 private:
  std::unique_ptr<QSettings> settings_;
};
