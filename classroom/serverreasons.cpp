#include "classroom/serverreasons.h"

#include <QRegularExpression>
#include <QSqlError>

#include <iterator>

namespace classroom {

namespace {

// One row a failure: the SQLSTATE the server gives (matched when the
// driver passes it on), or libpq's text (matched when it does not: a
// connection refused or dropped before any state); `reason` names the
// server as "%S" (or "%P", "%T" in the cases Russian needs) and the
// quoted name the text carries (a role, a database) as "%N".
struct Failure {
  const char* sqlState;
  const char* pattern;
  const char* reason;
};

// The first row that fits is taken, so the narrower rows come first.
constexpr Failure kFailures[] = {
    {"28P01", "password authentication failed for user \"([^\"]*)\"",
     "%S не принял пароль роли «%N»: проверьте строку этого сервера в файле паролей "
     "(~/.pgpass)"},
    {"", "no password supplied",
     "%S требует пароль, а в файле паролей этого компьютера (~/.pgpass) его нет"},
    {"28000", "role \"([^\"]*)\" does not exist", "на %P нет роли «%N»"},
    {"3D000", "database \"([^\"]*)\" does not exist", "на %P нет базы данных «%N»"},
    {"28000", "no pg_hba\\.conf entry",
     "%S не пускает этот компьютер: его адреса нет в настройках доступа сервера (pg_hba.conf)"},
    {"", "root certificate file \"([^\"]*)\" does not exist",
     "защищенное соединение (TLS) с %T не установлено: на этом компьютере нет сертификата "
     "центра сертификации школы («%N»)"},
    {"", "does not match host name",
     "защищенное соединение (TLS) с %T не установлено: сертификат сервера выдан на другое имя"},
    {"", "certificate verify failed|certificate has expired|self.signed certificate",
     "защищенное соединение (TLS) с %T не установлено: сертификат сервера не подписан центром "
     "сертификации школы или просрочен"},
    {"", "server does not support SSL",
     "%S не поддерживает защищенное соединение (TLS), а этот компьютер его требует"},
    {"", "channel binding",
     "защищенное соединение (TLS) с %T не подтверждено при проверке пароля (channel binding)"},
    {"", "SSL|TLS|certificate", "защищенное соединение (TLS) с %T не установлено"},
    {"42501", "permission denied",
     "у роли этого компьютера нет права на это действие на %P; преподавателю нужно выполнить "
     "«zorban-content classroom init»"},
    {"53300", "too many clients", "%S занят: к нему подключено слишком много компьютеров"},
    {"57P01", "terminating connection due to administrator command",
     "%S остановлен или перезапускается"},
    {"57P03", "the database system is (starting up|shutting down|in recovery mode)",
     "%S запускается или останавливается"},
    {"", "Connection refused", "%S не принимает соединений: сервер не запущен или порт закрыт"},
    {"", "could not translate host name \"([^\"]*)\"", "имя сервера класса «%N» не найдено в сети"},
    {"", "Network is unreachable|No route to host|Host is unreachable",
     "%S недоступен: нет связи по сети"},
    {"", "timeout expired|timed out|Connection timed out", "%S не ответил вовремя"},
    {"",
     "server closed the connection unexpectedly|no connection to the server|"
     "connection not open|could not receive data|could not send data|Broken pipe|"
     "Connection reset|terminating connection",
     "связь с %T прервалась"},
    {"", "No such file or directory", "%S не запущен на этом компьютере"},
};

// The server as libpq names it: "сервер класса 127.0.0.1:5432".
QString ServerNamed(const QString& text) {
  static const QRegularExpression at(
      QStringLiteral("server at \"([^\"]+)\"(?: \\(([^)]+)\\))?, port (\\d+)"));
  if (const QRegularExpressionMatch m = at.match(text); m.hasMatch())
    return QStringLiteral("%1:%2").arg(m.captured(1), m.captured(3));
  static const QRegularExpression socket(QStringLiteral("on socket \"([^\"]+)\""));
  if (const QRegularExpressionMatch m = socket.match(text); m.hasMatch()) return m.captured(1);
  return {};
}

bool HasCyrillic(const QString& text) {
  for (const QChar c : text)
    if (c.script() == QChar::Script_Cyrillic) return true;
  return false;
}

QString Filled(const char* reason, const QString& server, const QString& name) {
  const QString named = server.isEmpty() ? QString() : QStringLiteral(" ") + server;
  return QString::fromUtf8(reason)
      .replace(QLatin1String("%S"), QStringLiteral("сервер класса") + named)
      .replace(QLatin1String("%P"), QStringLiteral("сервере класса") + named)
      .replace(QLatin1String("%T"), QStringLiteral("сервером класса") + named)
      .replace(QLatin1String("%N"), name);
}

}  // namespace

QString ServerFailureReason(const QString& text, const QString& sqlState) {
  const QString simple = text.simplified();
  const QString server = ServerNamed(simple);
  const auto reasonOf = [&](const Failure& failure, const QRegularExpressionMatch& match) {
    return Filled(failure.reason, server, match.hasMatch() ? match.captured(1) : QString());
  };
  const auto patternOf = [](const Failure& failure) {
    return QRegularExpression(QString::fromLatin1(failure.pattern),
                              QRegularExpression::CaseInsensitiveOption);
  };
  // The server's state first: it says the same in every language.
  if (!sqlState.isEmpty())
    for (const Failure& failure : kFailures)
      if (sqlState == QLatin1String(failure.sqlState))
        return reasonOf(failure, patternOf(failure).match(simple));
  // Our own reasons (a refused setting, a missing driver, a turn not had)
  // are Russian already, and so is a server or a libpq that speaks it.
  if (HasCyrillic(simple)) return simple;
  for (const Failure& failure : kFailures)
    if (const QRegularExpressionMatch match = patternOf(failure).match(simple); match.hasMatch())
      return reasonOf(failure, match);
  if (simple.isEmpty() && sqlState.isEmpty()) return Filled("%S не отвечает", server, QString());
  // A failure this table does not know: its code, for whoever looks
  // after the server, rather than English text in a Russian sentence.
  return sqlState.isEmpty() ? Filled("%S сообщил об ошибке", server, QString())
                            : Filled("%S сообщил об ошибке (код %N)", server, sqlState);
}

QString ServerFailureReason(const QSqlError& error) {
  return ServerFailureReason(error.text(), error.nativeErrorCode());
}

QString NewerSchemaReason(int version, int known) {
  return QStringLiteral(
             "сервер класса записан более новой версией программы (версия %1, эта программа "
             "знает версию %2); на нем ничего не записывается")
      .arg(version)
      .arg(known);
}

}  // namespace classroom
