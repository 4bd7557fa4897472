#pragma once
// Talking to zorban-classroom-pc, the whole main window driven through its
// standard input: a command a line, an answer a JSON line.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace testing_support {

// What the program answered to one command.
struct PcReply {
  QStringList shown;     // texts the command showed
  QStringList boxes;     // message boxes it opened
  QStringList warnings;  // Qt's warnings meanwhile
  QString error;         // empty when the command went through
};

// Sends `command` and waits for its answer line (a minute at the most).
inline PcReply RunPcCommand(QProcess& process, const QString& command) {
  process.write((command + '\n').toUtf8());
  while (!process.canReadLine())
    if (!process.waitForReadyRead(60000))
      return {{}, {}, {}, QStringLiteral("no answer to \"%1\"").arg(command)};
  const QJsonObject reply = QJsonDocument::fromJson(process.readLine()).object();
  const auto texts = [&reply](const char* key) {
    QStringList list;
    for (const QJsonValue& value : reply.value(QLatin1String(key)).toArray())
      list << value.toString();
    return list;
  };
  return {texts("shown"), texts("boxes"), texts("warnings"),
          reply.value(QLatin1String("error")).toString()};
}

}  // namespace testing_support
