#include "users/userfiles.h"

#include "platform/contentpaths.h"
#include "platform/contenttext.h"

#include "platform/contenterror.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

PasswordSettings LoadPasswordSettings() {
  PasswordSettings settings;
  QSettings ini(platform::ContentPath(QStringLiteral("\\Base\\settings.ini")),
                QSettings::IniFormat);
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

int NextUserNumber(int lastUserNumber) {
  int wrapped = lastUserNumber % 100;
  if (wrapped < 0) wrapped += 100;
  const int next = (wrapped + 1) % 100;
  return next == 0 ? 1 : next;
}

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
  const QString path = platform::ContentPath("\\" + SpisokFileName);
  // A list whose mode carries no write bit stays as it is.
  platform::RefuseReadOnlyFile(path);
  platform::WriteContentLines(path, names);
}

QString UserNameProblem(const QString& name) {
  for (const QChar c : name) {
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator)
      return QStringLiteral(
          "ФИО не может содержать перевод строки или другие управляющие символы.\n"
          "Исправьте ФИО и нажмите \"Ввести\".");
  }
  // The whole name must come back from the code page unchanged: the encoder
  // drops some characters (U+FEFF) without calling it an error.
  if (platform::DecodeCp1251(platform::EncodeCp1251(name)) == name) return {};
  for (const char32_t code : name.toUcs4()) {
    // (QString::fromUcs4 would drop a leading U+FEFF as a byte-order mark.)
    const QString single = QStringView(QChar::fromUcs4(code)).toString();
    if (platform::DecodeCp1251(platform::EncodeCp1251(single)) == single) continue;
    const QString shown =
        QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral(
               "ФИО содержит знак, которого нет в кодировке Windows-1251 (%1).\n"
               "Исправьте ФИО и нажмите \"Ввести\".")
        .arg(shown);
  }
  return QStringLiteral(
      "ФИО не сохраняется в кодировке Windows-1251 без изменений.\n"
      "Исправьте ФИО и нажмите \"Ввести\".");
}

QString ReadOnlyBaseProblem() {
  const QString folder = platform::ContentPath(QStringLiteral("\\Base"));
  const QFileInfo info(folder);
  if (!info.isDir()) return {};
  const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  if ((info.permissions() & writable) != 0 && info.isWritable()) return {};
  return QStringLiteral(
             "Папка %1 открыта только для чтения.\nДля входа в систему в нее нужно разрешить "
             "запись: в ней сохраняются номер ученика и его учетная запись (nomer.000, "
             "base.000). Попросите преподавателя сделать папку доступной для записи.")
      .arg(QDir::toNativeSeparators(folder));
}
