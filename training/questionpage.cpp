#include "training/questionpage.h"

#include "platform/contenterror.h"
#include "platform/contenttext.h"
#include "platform/filemodes.h"
#include "platform/osfacilities.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <system_error>

namespace training {

QByteArray QuestionPageBytes(const QString& bodyText, int fontSize) {
  const QByteArray text = QByteArray::number(fontSize + 4);
  const QByteArray link = QByteArray::number(fontSize + 2);
  // The style text is kept as the pages have always carried it, the missing
  // semicolons and the empty TEXT-DECORATION included.
  QByteArray page;
  page += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//RU\">\r\n";
  page += "<html><head><title>Help</title><style>\r\n";
  page += "P {color : black; align : left; font-size :" + text + "pt;text-indent:20pt;}\r\n";
  page += "A {COLOR: blue; FONT-FAMILY: monospace; TEXT-DECORATION: none font-size:" + link +
          "pt;}\r\n";
  page += "A:visited{COLOR: blue; FONT-FAMILY: monospace; TEXT-DECORATION: font-size:" + link +
          "pt;}\r\n";
  page += "A:active {COLOR: aqua; FONT-FAMILY: monospace; TEXT-DECORATION: none font-size:" + link +
          "pt;}\r\n";
  page += "A:hover {COLOR: red; FONT-FAMILY: monospace; TEXT-DECORATION: none font-size:" + link +
          "pt;}\r\n";
  page += "body {BACKGROUND-COLOR: \"#ffffcc\"; COLOR : \"navy\"}</style></head><body><p>\r\n";
  page += platform::EncodeCp1251(bodyText) + "\r\n";
  page += "</body></html>\r\n";
  return page;
}

void WriteQuestionPage(const QString& path, const QByteArray& bytes) {
  QString written;
  QString failure;
  {
    QTemporaryFile temporary(QFileInfo(path).absolutePath() + "/" + QFileInfo(path).fileName() +
                             ".XXXXXX");
    if (!temporary.open())
      throw platform::ContentError(
          QStringLiteral("Не удается создать файл %1: %2").arg(path, temporary.errorString()));
    const bool complete = temporary.write(bytes) == bytes.size() && temporary.flush();
    temporary.close();
    if (complete) {
      // Readable by all, as the pages it replaces; writable for the group of
      // a tree several accounts share.
      temporary.setPermissions(platform::NewFileMode(
          QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
      temporary.setAutoRemove(false);
      written = temporary.fileName();
    } else {
      failure = temporary.errorString();
    }
    // The temporary file is let go before it moves: on Windows its handle
    // would keep it from being renamed.
  }
  std::error_code error;
  if (!written.isEmpty()) error = platform::MoveFileOver(written, path);
  if (written.isEmpty() || error) {
    if (!written.isEmpty()) QFile::remove(written);
    throw platform::ContentError(
        QStringLiteral("Ошибка записи в файл %1: %2")
            .arg(path, written.isEmpty() ? failure : QString::fromStdString(error.message())));
  }
}

}  // namespace training
