#include "users/userfiles.h"

#include "platform/contentpaths.h"
#include "platform/contenttext.h"

#include <QSettings>

const QString SpisokFileName = QStringLiteral("Base\\spisok.000");

PasswordSettings LoadPasswordSettings() {
  PasswordSettings settings;
  QSettings ini(platform::ContentPath(QStringLiteral("\\Base\\settings.ini")), QSettings::IniFormat);
  const auto readKey = [&ini](const char* key, int& value) {
    bool ok = false;
    const int read = ini.value(QLatin1String(key)).toString().toInt(&ok);
    if (ok && read >= 0) value = read;
  };
  readKey("PasswordMultiplier", settings.PasswordMultiplier);
  readKey("PasswordAddend", settings.PasswordAddend);
  return settings;
}

int UserPassword(int n, const PasswordSettings& settings) {
  const long long value =
      static_cast<long long>(settings.PasswordMultiplier) * n + settings.PasswordAddend;
  return static_cast<int>(value % 100);
}

int UserPassword(int n) { return UserPassword(n, LoadPasswordSettings()); }

QStringList ReadUserNames() {
  return platform::ReadContentLines(platform::ContentPath("\\" + SpisokFileName));
}

QString UserNameOf(const QStringList& names, int n) {
  return n >= 0 && n < names.size() ? names.at(n) : QString();
}

QStringList WithUserName(QStringList names, int n, const QString& name) {
  while (names.size() < n) names << QString();
  if (n < names.size()) names.removeAt(n);
  names.insert(n, name);
  return names;
}

void WriteUserNames(const QStringList& names) {
  platform::WriteContentLines(platform::ContentPath("\\" + SpisokFileName), names);
}
