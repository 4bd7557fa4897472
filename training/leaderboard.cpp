#include "training/leaderboard.h"

#include "platform/contenterror.h"
#include "platform/contenttext.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace leaderboard {
namespace {

const QString kMagicLine = QStringLiteral("ZORBAN LEADERBOARD");
const QString kVersionWord = QStringLiteral("version ");
const QString kFieldsLine = QStringLiteral("fields Type FIO PlusMinus MillionMinusPM");
const QString kRecordsWord = QStringLiteral("records ");
const QString kEndLine = QStringLiteral("end");

[[noreturn]] void Fail(const QString& fileName, const QString& reason) {
  throw platform::ContentError(
      QStringLiteral("Файл таблицы результатов %1 не читается: %2.").arg(fileName, reason));
}

// A decimal integer as we write it: an optional minus and digits, nothing
// else; no leading zero and no "-0".
std::optional<qint64> ParseInteger(const QString& text) {
  if (text.isEmpty() || text.size() > 19) return std::nullopt;
  const qsizetype firstDigit = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  if (firstDigit == text.size()) return std::nullopt;
  for (qsizetype i = firstDigit; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  if (text.at(firstDigit) == QLatin1Char('0') && (text.size() > firstDigit + 1 || firstDigit == 1))
    return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<int> ParseInt32(const QString& text) {
  const std::optional<qint64> value = ParseInteger(text);
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

// Names may hold any character; the four that would break a record line
// are escaped.
QString EscapeName(const QString& name) {
  QString escaped;
  escaped.reserve(name.size());
  for (const QChar c : name) {
    switch (c.unicode()) {
      case '\\':
        escaped += QLatin1String("\\\\");
        break;
      case '\t':
        escaped += QLatin1String("\\t");
        break;
      case '\r':
        escaped += QLatin1String("\\r");
        break;
      case '\n':
        escaped += QLatin1String("\\n");
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::optional<QString> UnescapeName(const QString& text) {
  QString name;
  name.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\\')) {
      name += c;
      continue;
    }
    if (++i >= text.size()) return std::nullopt;
    switch (text.at(i).unicode()) {
      case '\\':
        name += QLatin1Char('\\');
        break;
      case 't':
        name += QLatin1Char('\t');
        break;
      case 'r':
        name += QLatin1Char('\r');
        break;
      case 'n':
        name += QLatin1Char('\n');
        break;
      default:
        return std::nullopt;
    }
  }
  return name;
}

std::optional<Record> ParseRecord(const QString& line) {
  const QStringList fields = line.split(QLatin1Char('\t'));
  if (fields.size() != 4) return std::nullopt;
  Record record;
  if (!fields[0].isEmpty()) {
    record.type = ParseInt32(fields[0]);
    if (!record.type) return std::nullopt;
  }
  const std::optional<QString> name = UnescapeName(fields[1]);
  const std::optional<int> points = ParseInt32(fields[2]);
  const std::optional<qint64> key = ParseInteger(fields[3]);
  if (!name || name->size() > kNameLength || !points || !key) return std::nullopt;
  if (*key != qint64{kSortBase} - *points || *key < INT32_MIN || *key > INT32_MAX)
    return std::nullopt;
  record.fio = *name;
  record.plusMinus = *points;
  record.millionMinusPM = static_cast<int>(*key);
  return record;
}

}  // namespace

Record MakeRecord(const QString& name, int points) {
  Record record;
  record.fio = name.left(kNameLength);
  record.plusMinus = points;
  record.millionMinusPM = kSortBase - points;
  return record;
}

void SortByIndex(Table& table) {
  std::stable_sort(table.begin(), table.end(), [](const Record& a, const Record& b) {
    return a.millionMinusPM < b.millionMinusPM;
  });
}

size_t InsertPosition(const Table& table, const Record& record) {
  const auto at = std::upper_bound(
      table.begin(), table.end(), record,
      [](const Record& a, const Record& b) { return a.millionMinusPM < b.millionMinusPM; });
  return static_cast<size_t>(at - table.begin());
}

int PlaceOf(const Table& table, int points) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].plusMinus <= points) return static_cast<int>(i) + 1;
  }
  return 0;
}

QString ResultMessage(const QString& name, int points, int place, bool qualifies,
                      bool administrator) {
  // " место c " holds a Latin c.
  if (place != 0 && qualifies && !administrator)
    return name + QStringLiteral(
                      "! Поздравляю! Вы вошли в двадцатку сильнейших, заняв %1 место c "
                      "%2 баллами!")
                      .arg(place)
                      .arg(points);
  if (place != 0 && qualifies)
    return name + QStringLiteral(
                      "! Вы вошли в двадцатку сильнейших, заняв %1 место c %2 баллами! "
                      "Но администратор вне игры!!!!")
                      .arg(place)
                      .arg(points);
  return name + QStringLiteral(
                    "! Ваш результат = %1. Увы! Вы не вошли в двадцатку сильнейших, "
                    "попробуйте еще раз! ")
                    .arg(points);
}

Outcome EnterResult(const Table& table, int points, const QString& name, bool administrator) {
  Outcome outcome;
  outcome.table = table;
  const size_t count = table.size();
  const int last = count == 0 ? 0 : table.back().plusMinus;
  outcome.qualifies = points > last || count < kPlaces;
  if (count >= kPlaces && points > last && !administrator) {
    outcome.removesLast = true;
    outcome.table.pop_back();
  }
  if (outcome.qualifies && !administrator) {
    outcome.enters = true;
    const Record record = MakeRecord(name, points);
    outcome.table.insert(
        outcome.table.begin() + static_cast<qsizetype>(InsertPosition(outcome.table, record)),
        record);
  }
  outcome.place = PlaceOf(outcome.table, points);
  outcome.message = ResultMessage(name, points, outcome.place, outcome.qualifies, administrator);
  return outcome;
}

QByteArray Encode(const Table& table) {
  QString text;
  const auto line = [&text](const QString& content) { text += content + QLatin1String("\r\n"); };
  line(kMagicLine);
  line(kVersionWord + QString::number(kFormatVersion));
  line(kFieldsLine);
  line(kRecordsWord + QString::number(table.size()));
  for (const Record& record : table) {
    line((record.type ? QString::number(*record.type) : QString()) + QLatin1Char('\t') +
         EscapeName(record.fio) + QLatin1Char('\t') + QString::number(record.plusMinus) +
         QLatin1Char('\t') + QString::number(record.millionMinusPM));
  }
  line(kEndLine);
  return text.toUtf8();
}

Table Decode(const QByteArray& bytes, const QString& fileName) {
  if (bytes.isEmpty()) Fail(fileName, QStringLiteral("файл пуст"));
  // The format has no byte-order mark; the decoder would drop it silently.
  if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
      bytes.startsWith("\xFE\xFF"))
    Fail(fileName, QStringLiteral("файл начинается с метки порядка байтов"));
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) Fail(fileName, QStringLiteral("текст не в кодировке UTF-8"));
  const QStringList lines = platform::SplitContentLines(text);
  if (lines.value(0) != kMagicLine) Fail(fileName, QStringLiteral("это не таблица результатов"));
  if (lines.size() < 2) Fail(fileName, QStringLiteral("файл оборван"));
  if (!lines[1].startsWith(kVersionWord)) Fail(fileName, QStringLiteral("нет строки версии"));
  const QString version = lines[1].mid(kVersionWord.size());
  if (version != QString::number(kFormatVersion))
    Fail(fileName, QStringLiteral("неизвестная версия формата \"%1\"").arg(version));
  if (lines.size() < 4) Fail(fileName, QStringLiteral("файл оборван"));
  if (lines[2] != kFieldsLine) Fail(fileName, QStringLiteral("неверный список полей в строке 3"));
  const std::optional<qint64> count = lines[3].startsWith(kRecordsWord)
                                          ? ParseInteger(lines[3].mid(kRecordsWord.size()))
                                          : std::nullopt;
  if (!count || *count < 0) Fail(fileName, QStringLiteral("неверное число записей в строке 4"));
  constexpr qsizetype kFirstRecord = 4;
  // The records, the end line, and the line end after it: a file cut short
  // anywhere is refused.
  if (*count > lines.size() - kFirstRecord - 1 || !(bytes.endsWith('\n') || bytes.endsWith('\r')))
    Fail(fileName, QStringLiteral("файл оборван"));
  Table table;
  table.reserve(static_cast<size_t>(*count));
  for (qsizetype i = kFirstRecord; i < kFirstRecord + *count; ++i) {
    const std::optional<Record> record = ParseRecord(lines[i]);
    if (!record) Fail(fileName, QStringLiteral("неверная запись в строке %1").arg(i + 1));
    table.push_back(*record);
  }
  const qsizetype endLine = kFirstRecord + *count;
  if (lines[endLine] != kEndLine)
    Fail(fileName, QStringLiteral("ожидалась строка \"end\" в строке %1").arg(endLine + 1));
  if (lines.size() != endLine + 1)
    Fail(fileName, QStringLiteral("лишние строки после строки %1").arg(endLine + 1));
  SortByIndex(table);
  return table;
}

Table ReadTableFile(const QString& path) { return Decode(platform::ReadContentBytes(path), path); }

void WriteTableFile(const QString& path, const Table& table) {
  // A table marked read-only stays as it is, as the names list does.
  platform::RefuseReadOnlyFile(path);
  platform::WriteContentBytes(path, Encode(table));
}

}  // namespace leaderboard
