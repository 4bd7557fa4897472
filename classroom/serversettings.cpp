#include "classroom/serversettings.h"

#include "platform/contentpaths.h"

#include <QSettings>

namespace classroom {

QString ServerSettings::describe() const {
  if (host.isEmpty()) return QStringLiteral("service=%1").arg(service);
  return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

ServerSettings ReadServerSettings(const QString& iniPath) {
  QSettings ini(iniPath, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("Classroom"));
  ServerSettings settings;
  settings.host = ini.value(QStringLiteral("Host")).toString().trimmed();
  bool ok = false;
  const int port = ini.value(QStringLiteral("Port")).toString().toInt(&ok);
  if (ok && port > 0 && port < 65536) settings.port = port;
  settings.database = ini.value(QStringLiteral("Database")).toString().trimmed();
  settings.user = ini.value(QStringLiteral("User")).toString().trimmed();
  settings.sslMode = ini.value(QStringLiteral("SslMode")).toString().trimmed();
  settings.service = ini.value(QStringLiteral("Service")).toString().trimmed();
  const int retry = ini.value(QStringLiteral("RetrySeconds")).toString().toInt(&ok);
  if (ok && retry > 0 && retry <= 3600) settings.retrySeconds = retry;
  return settings;
}

ServerSettings ContentTreeServerSettings() {
  return ReadServerSettings(platform::ContentPath(QStringLiteral("\\Base\\settings.ini")));
}

ServerSettings ParseServerSpec(const QString& spec) {
  const QStringList parts = spec.split(QLatin1Char(':'));
  ServerSettings settings;
  if (parts.size() != 4) return settings;
  settings.host = parts[0];
  settings.port = parts[1].toInt();
  settings.database = parts[2];
  settings.user = parts[3];
  return settings;
}

}  // namespace classroom
