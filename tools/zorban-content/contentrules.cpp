#include "tools/zorban-content/contentrules.h"

#include "reading/chaptertitle.h"
#include "training/exambank.h"
#include "training/listfile.h"

#include <QRegularExpression>

namespace content_tool {

const std::vector<ListFile>& ListFiles() {
  static const std::vector<ListFile> files = {
      {"lists/trafficslist.html", true, false},
      {"lists/markingslist.html", false, false},
      {"lists/trafficsingsplace.html", true, true},
      {"lists/markingplace.html", false, true},
  };
  return files;
}

// The real groups of the chooser, without the entry for all of them.
QStringList SignGroupNames() { return training::SignGroupEntries().mid(0, 9); }

QStringList MarkingGroupNames() { return training::MarkingGroupEntries().mid(0, 2); }

bool IsPlainCode(const QString& code) {
  if (code.isEmpty()) return false;
  for (const QChar c : code)
    if (!c.isLetterOrNumber()) return false;
  return true;
}

std::optional<ListLine> ParseListLine(const QString& line, QString* problem) {
  auto fail = [problem](const QString& message) -> std::optional<ListLine> {
    if (problem) *problem = message;
    return std::nullopt;
  };
  const QString groupText = line.left(2);
  if (groupText.size() < 2 || !groupText.at(0).isDigit() || !groupText.at(1).isDigit() ||
      groupText.at(0).unicode() > '9' || groupText.at(1).unicode() > '9')
    return fail(
        QStringLiteral("positions 1-2 are not a group number; the drill stops here with "
                       "\"Ошибка в файле\""));
  ListLine parsed;
  parsed.group = groupText.toInt();
  if (line.size() < 8) return fail(QStringLiteral("no separator and text after the code"));
  parsed.code = line.left(6);
  if (!IsPlainCode(parsed.code))
    return fail(QStringLiteral("code \"%1\" is not a plain picture name (letters and digits only)")
                    .arg(parsed.code));
  const QChar separator = line.at(6);
  if (separator.isLetterOrNumber())
    return fail(QStringLiteral("position 7 is \"%1\", not a separator").arg(separator));
  parsed.text = line.mid(7);
  parsed.name = TrimControls(parsed.text);
  if (parsed.name.isEmpty()) return fail(QStringLiteral("no text after the code"));
  return parsed;
}

QString SignPicture(const QString& code) {
  return QStringLiteral("FILE/TrafficSigns/images/ts") + code + QStringLiteral(".gif");
}

QString MarkingPicture(const QString& code) {
  return QStringLiteral("FILE/Marking/images/mark") + code + QStringLiteral(".gif");
}

const std::vector<BankFile>& BankFiles() {
  static const std::vector<BankFile> files = {
      {"lists/tsmarkexamen.html", BankLoading::Unchanged, false},
      {"lists/repair.html", BankLoading::DropBlank, true},
      {"lists/med.html", BankLoading::DropZero, true},
  };
  return files;
}

// The program's own loading rules, so that the check sees a bank as the
// exam and the drills will.
std::vector<LoadedLine> LoadBank(const QStringList& lines, BankLoading loading) {
  const exam::Trim rule = loading == BankLoading::DropBlank  ? exam::Trim::DropBlank
                          : loading == BankLoading::DropZero ? exam::Trim::DropZero
                                                             : exam::Trim::None;
  std::vector<LoadedLine> loaded;
  for (const exam::BankLine& line : exam::TakeBankLines(lines, QString(), rule))
    loaded.push_back({line.text, line.number - 1});
  return loaded;
}

bool IsNumberKey(const QString& key) { return exam::IsNumberQuestion(key); }

int NumberKeyOption(const QString& key) {
  if (key.size() < 10) return 0;
  const QChar c = key.at(9);
  return (c >= '1' && c <= '3') ? c.unicode() - '0' : 0;
}

QString QuestionPicture(const QString& name) {
  const QString head = name.left(2).toUpper();
  if (head == QLatin1String("TS"))
    return QStringLiteral("FILE/TrafficSigns/images/") + name + QStringLiteral(".gif");
  if (head == QLatin1String("MA"))
    return QStringLiteral("FILE/Marking/images/") + name + QStringLiteral(".gif");
  return {};
}

const std::vector<Collection>& Collections() {
  static const std::vector<Collection> collections = {
      {"FILE/PDD", "pdd"},       {"FILE/TrafficSigns", "ts"}, {"FILE/Marking", "mrk"},
      {"FILE/Disrepair", "dsr"}, {"FILE/Records", "rec"},
  };
  return collections;
}

QString PageFileName(const Collection& collection, int page) {
  return QString::fromLatin1(collection.prefix) +
         QStringLiteral("%1.html").arg(page, 3, 10, QChar('0'));
}

QRegularExpression PageFilePattern(const Collection& collection) {
  return QRegularExpression(
      QStringLiteral("^%1(\\d+)\\.html$").arg(QString::fromLatin1(collection.prefix)),
      QRegularExpression::CaseInsensitiveOption);
}

std::optional<TitleEntry> TitleOfLine(const QString& line) {
  if (auto match = reading::MatchTitle(line)) return TitleEntry{match->entry, match->closed};
  return std::nullopt;
}

std::optional<PageTitle> TitleOfPage(const QStringList& lines) {
  for (int i = 0; i < lines.size(); ++i)
    if (auto title = TitleOfLine(lines[i])) return PageTitle{*title, i};
  return std::nullopt;
}

std::vector<int> UndefinedCp1251Lines(const QByteArray& bytes) {
  std::vector<int> lines;
  int line = 1;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes.at(i);
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
      ++line;
    } else if (c == '\n') {
      ++line;
    } else if (static_cast<unsigned char>(c) == 0x98) {
      if (lines.empty() || lines.back() != line) lines.push_back(line);
    }
  }
  return lines;
}

int Utf8TextLine(const QByteArray& bytes) {
  int line = 1;
  int first = 0;
  const qsizetype size = bytes.size();
  for (qsizetype i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(bytes.at(i));
    if (c == '\r') {
      if (i + 1 < size && bytes.at(i + 1) == '\n') ++i;
      ++line;
      continue;
    }
    if (c == '\n') {
      ++line;
      continue;
    }
    if (c < 0x80) continue;
    // Lead bytes of two, three and four byte forms, without overlong ones.
    int more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return 0;
    }
    if (i + more >= size) return 0;
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(bytes.at(i + k));
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
    }
    if (first == 0) first = line;
    i += more;
  }
  return first;
}

QStringList ImageSources(const QString& html) {
  static const QRegularExpression image(
      QStringLiteral("<img\\b[^>]*?\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
      QRegularExpression::CaseInsensitiveOption);
  QStringList sources;
  auto it = image.globalMatch(html);
  while (it.hasNext()) {
    const auto match = it.next();
    for (int group = 1; group <= 3; ++group)
      if (match.capturedLength(group) > 0) sources << match.captured(group);
  }
  return sources;
}

}  // namespace content_tool
