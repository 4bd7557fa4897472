#include "classroom/serversettings.h"

#include "platform/contentpaths.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace classroom {

namespace {

// A character that would end a value of a libpq connection string, or
// begin a quoted or escaped one.
bool BreaksConnectionString(QChar c) {
  return c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('=') ||
         c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('\\');
}

QString ValueRefusal(const char* key, const QString& value, const QString& source) {
  for (const QChar c : value)
    if (BreaksConnectionString(c))
      return QStringLiteral(
                 "в «%1» значение %2 содержит пробел, «=», кавычку, обратную косую черту или "
                 "управляющий символ; соединение с сервером класса не устанавливается")
          .arg(source, QLatin1String(key));
  return {};
}

}  // namespace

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
  settings.refusal = SettingsRefusal(settings, iniPath);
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
  settings.refusal = SettingsRefusal(settings, QStringLiteral("ZORBAN_TEST_PG"));
  return settings;
}

QString SettingsRefusal(const ServerSettings& settings, const QString& source) {
  static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                 QStringLiteral("prefer"),    QStringLiteral("require"),
                                 QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
  if (!settings.sslMode.isEmpty() && !modes.contains(settings.sslMode))
    return QStringLiteral(
               "в «%1» значение SslMode должно быть одним из слов disable, allow, prefer, "
               "require, verify-ca, verify-full; соединение с сервером класса не "
               "устанавливается")
        .arg(source);
  for (const QChar c : settings.service) {
    const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         c == QLatin1Char('_') || c == QLatin1Char('-');
    if (!allowed)
      return QStringLiteral(
                 "в «%1» значение Service может состоять только из латинских букв, цифр, «_» "
                 "и «-»; соединение с сервером класса не устанавливается")
          .arg(source);
  }
  for (const auto& [key, value] :
       {std::pair{"Host", &settings.host}, std::pair{"Database", &settings.database},
        std::pair{"User", &settings.user}})
    if (QString refusal = ValueRefusal(key, *value, source); !refusal.isEmpty()) return refusal;
  return {};
}

bool IsLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  // A socket folder never leaves the machine.
  if (host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@'))) return true;
  static const QRegularExpression loopback4(
      QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
  return loopback4.match(host).hasMatch() || host == QLatin1String("::1") ||
         host == QLatin1String("0:0:0:0:0:0:0:1");
}

QString EffectiveSslMode(const ServerSettings& settings) {
  if (!settings.sslMode.isEmpty()) return settings.sslMode;
  if (settings.host.isEmpty()) return {};
  return IsLoopbackHost(settings.host) ? QStringLiteral("prefer") : QStringLiteral("verify-full");
}

}  // namespace classroom
