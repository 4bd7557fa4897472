#include "instructor/instructorsettings.h"

#include "instructor/systemsecret.h"
#include "platform/contenterror.h"
#include "platform/contentlocation.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/platform.h"

#include <QDir>

#include <QFileInfo>

namespace instructor {

namespace {

bool IsSection(const QString& line) {
  const QString text = line.trimmed();
  return text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
}

bool IsSectionNamed(const QString& line, const QString& section) {
  return IsSection(line) && line.trimmed().mid(1).chopped(1).trimmed() == section;
}

// The key of a "key=value" line; empty for any other line.
QString KeyOf(const QString& line) {
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  if (equals <= 0 || line.trimmed().startsWith(QLatin1Char(';'))) return {};
  return line.left(equals).trimmed();
}

// The lines [begin, end) of the section's body; begin == -1 when absent.
std::pair<qsizetype, qsizetype> SectionBody(const QStringList& lines, const QString& section) {
  qsizetype begin = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (begin < 0) {
      if (IsSectionNamed(lines[i], section)) begin = i + 1;
    } else if (IsSection(lines[i])) {
      return {begin, i};
    }
  }
  return {begin, lines.size()};
}

// Drops the section whose header is at `header` and whose body ends before
// `end` when nothing but blank lines is left in it; a last section takes
// the blank line that set it apart along.
QStringList WithoutEmptySection(QStringList lines, qsizetype header, qsizetype end) {
  for (qsizetype i = header + 1; i < end; ++i)
    if (!lines[i].trimmed().isEmpty()) return lines;
  qsizetype from = header;
  if (end == lines.size() && from > 0 && lines[from - 1].trimmed().isEmpty()) --from;
  lines.remove(from, end - from);
  return lines;
}

}  // namespace

QString IniValue(const QStringList& lines, const QString& section, const QString& key) {
  const auto [begin, end] = SectionBody(lines, section);
  if (begin < 0) return {};
  for (qsizetype i = begin; i < end; ++i)
    if (KeyOf(lines[i]) == key)
      return lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1).trimmed();
  return {};
}

QStringList WithIniValue(QStringList lines, const QString& section, const QString& key,
                         const QString& value) {
  const auto [begin, end] = SectionBody(lines, section);
  const QString line = key + QLatin1Char('=') + value;
  if (begin < 0) {
    if (value.isEmpty()) return lines;
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    return lines;
  }
  for (qsizetype i = begin; i < end; ++i) {
    if (KeyOf(lines[i]) != key) continue;
    if (!value.isEmpty()) {
      lines[i] = line;
      return lines;
    }
    lines.removeAt(i);
    return WithoutEmptySection(lines, begin - 1, end - 1);
  }
  if (!value.isEmpty()) {
    // After the section's last setting, before the blank lines that part
    // it from the next.
    qsizetype at = end;
    while (at > begin && lines[at - 1].trimmed().isEmpty()) --at;
    lines.insert(at, line);
  }
  return lines;
}

namespace {

// Sets the keys of [Instructor] to their values (empty: removes them).
void WriteValues(const QString& path, const std::vector<std::pair<QString, QString>>& values) {
  platform::RefuseReadOnlyFile(path);
  QStringList lines = QFileInfo::exists(path) ? platform::ReadContentLines(path) : QStringList{};
  for (const auto& [key, value] : values) lines = WithIniValue(lines, kSection, key, value);
  platform::WriteContentLines(path, lines);
}

}  // namespace

QString ReadPasswordHash(const QString& path) {
  if (!QFileInfo::exists(path)) return {};
  return IniValue(platform::ReadContentLines(path), kSection, kHashKey);
}

void WritePasswordHash(const QString& path, const QString& hash) {
  WriteValues(path, {{kHashKey, hash}});
}

AttemptThrottle ReadThrottle(const QString& path) {
  if (!QFileInfo::exists(path)) return {};
  const QStringList lines = platform::ReadContentLines(path);
  return {IniValue(lines, kSection, kWrongKey).toInt(),
          QDateTime::fromString(IniValue(lines, kSection, kWaitKey), Qt::ISODate)};
}

void WriteThrottle(const QString& path, const AttemptThrottle& throttle) {
  const int wrong = throttle.wrongInARow();
  WriteValues(path, {{kWrongKey, wrong > 0 ? QString::number(wrong) : QString()},
                     {kWaitKey, throttle.waitFrom().toString(Qt::ISODate)}});
}

QString ResetInstructorPassword(const QString& root) {
  const QString system = platform::current().instructorSecretFile();
  bool keptBySystem = false;
  try {
    keptBySystem = ReadSystemSecret(system).has_value();
  } catch (const platform::ContentError&) {
    keptBySystem = true;  // spoilt, but there: the tree's is still not used
  }
  if (keptBySystem)
    throw platform::ContentError(
        QStringLiteral("пароль преподавателя хранится в %1, пароль дерева не используется, "
                       "сброс ничего не изменит. Новый пароль задается командой %2")
            .arg(QDir::toNativeSeparators(system), kSetSecretCommand));
  if (!platform::IsContentTree(root))
    throw platform::ContentError(
        QStringLiteral("%1: не дерево содержимого (нет папок Base и FILE)").arg(root));
  const QString path = platform::ResolveContentPath(QDir(root).absolutePath(), kSettingsFile);
  if (QFileInfo::exists(path)) WriteValues(path, {{kHashKey, {}}, {kWrongKey, {}}, {kWaitKey, {}}});
  return path;
}

}  // namespace instructor
