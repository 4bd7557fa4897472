/*
 * Finds references to numbered points in Russian prose and turns each into keys. FindCitations
 * looks for a lead word, walks the numbers behind it, then settles one scope for the whole list
 * from the words after or in front of it. KeyOf joins scope and number, after PointRange has
 * spelled out a range. Patterns with \G match only at the offset given, so each step must pass on
 * where the last match ended.
 */
#include "rules/citations.h"

#include <QRegularExpression>

namespace rules {

// IsKey, NumberOf and CaptionOf in the rules index read these prefixes back, so they must change
// together.
QString PointKey(const QString& number) { return QStringLiteral("p") + number; }
QString SectionKey(int section) { return QStringLiteral("s%1").arg(section); }
QString BasicsKey(const QString& number) { return QStringLiteral("op") + number; }
QString FaultKey(const QString& number) { return QStringLiteral("f") + number; }

namespace {

// What a citation's numbers belong to, told by the words after them.
enum class Scope { Rules, Basics, Faults, Elsewhere };

// Group 2 is filled only by the section words, which is how FindCitations tells the two kinds
// apart. The letter checks keep "пунктир" from passing as "пункт".
const QRegularExpression& LeadWord() {
  static const QRegularExpression lead(
      QStringLiteral("(?<!\\p{L})(?:(п\\.\\s*п\\.|пп\\.|п\\.|пункт(?:ы|а|у|ом|е|ов|ам|ами|ах)?)|"
                     "(раздел(?:ы|а|у|ом|е|ов|ам|ами|ах)?))(?!\\p{L})\\s*"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return lead;
}

// "8.1", "2.3.1", "9.1(1)"; a full stop after it ends the sentence.
const QRegularExpression& Number() {
  static const QRegularExpression number(
      QStringLiteral("\\G\\d{1,3}(?:\\.\\d{1,3}){0,3}(?:\\(\\d\\))?"));
  return number;
}

const QRegularExpression& RangeDash() {
  static const QRegularExpression dash(QStringLiteral("\\G\\s*[-–—]\\s*"));
  return dash;
}

// The digit is looked at but not taken: in "п. 8.1, если" the comma stays unread and the list ends
// after 8.1.
const QRegularExpression& ListJoint() {
  static const QRegularExpression joint(
      QStringLiteral("\\G(?:\\s*,\\s*|\\s+(?:и|или)\\s+)(?=\\d)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return joint;
}

// A comma or dash before the next word stops the match, and the answer is Rules, as for an unknown
// word.
Scope ScopeAfter(const QString& text, int at) {
  static const QRegularExpression tail(QStringLiteral("\\G[\\s«\"„“(]*(\\p{L}+)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch word = tail.match(text, at);
  if (!word.hasMatch()) return Scope::Rules;
  const QString w = word.captured(1).toLower();
  if (w.startsWith(QStringLiteral("основн"))) return Scope::Basics;
  if (w.startsWith(QStringLiteral("перечн"))) return Scope::Faults;
  static const QStringList kElsewhere{
      QStringLiteral("федеральн"), QStringLiteral("закон"),     QStringLiteral("стать"),
      QStringLiteral("ст"),        QStringLiteral("техническ"), QStringLiteral("регламент"),
      QStringLiteral("кодекс"),    QStringLiteral("коап"),      QStringLiteral("постановлени"),
      QStringLiteral("приложени"), QStringLiteral("конвенци")};
  // As a stem, "ст" would also take "стоянка", so it has to be the whole word.
  for (const QString& stem : kElsewhere)
    if (w == stem || (stem.size() > 2 && w.startsWith(stem))) return Scope::Elsewhere;
  return Scope::Rules;
}

// "(«Перечень неисправностей» п. 5.4)": the document named in front.
Scope ScopeBefore(const QString& text, int leadStart) {
  static const QRegularExpression named(
      QStringLiteral("(перечень неисправностей|основные положения)[»\"“]?[\\s,]{0,3}$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  // The window ends where the lead word starts, so the $ ties the name to it; 30 characters hold
  // the longer name (23), a quote and three separators.
  const QRegularExpressionMatch m =
      named.match(QStringView(text).mid(std::max(0, leadStart - 30), std::min(leadStart, 30)));
  if (!m.hasMatch()) return Scope::Rules;
  return m.captured(1).startsWith(QStringLiteral("перечень"), Qt::CaseInsensitive) ? Scope::Faults
                                                                                   : Scope::Basics;
}

struct Listed {
  int start = 0;
  int length = 0;
  QString first;
  QString last;  // empty unless a range
};

// An empty result means no citation. Points of the rules and of the faults need a dot, so "п. 5"
// gives nothing, while "пункт 11 Основных положений" gives "op11". A section must be a whole
// number from 1, which rules out "раздел 2.1".
QString KeyOf(Scope scope, bool section, const QString& number) {
  const bool dotted = number.contains(QLatin1Char('.'));
  if (section) {
    bool ok = false;
    const int n = number.toInt(&ok);
    return ok && n >= 1 ? SectionKey(n) : QString();
  }
  switch (scope) {
    case Scope::Rules:
      return dotted ? PointKey(number) : QString();
    case Scope::Basics:
      return BasicsKey(number);
    case Scope::Faults:
      return dotted ? FaultKey(number) : QString();
    case Scope::Elsewhere:
      break;
  }
  return {};
}

}  // namespace

QStringList PointRange(const QString& first, const QString& last) {
  const QStringList a = first.split(QLatin1Char('.'));
  const QStringList b = last.split(QLatin1Char('.'));
  bool okA = false;
  bool okB = false;
  const int from = a.back().toInt(&okA);
  const int to = b.back().toInt(&okB);
  // The last parts must be whole numbers, so "9.1(1)", which ends in "1(1)", is not counted
  // through. From 1.1 to 1.50 gives 50 points; from 1.1 to 1.51 gives just the two ends.
  if (a.size() != b.size() || a.mid(0, a.size() - 1) != b.mid(0, b.size() - 1) || !okA || !okB ||
      to < from || to - from >= 50)
    return first == last ? QStringList{first} : QStringList{first, last};
  const QString stem = a.mid(0, a.size() - 1).join(QLatin1Char('.'));
  QStringList points;
  for (int n = from; n <= to; ++n)
    points << (stem.isEmpty() ? QString::number(n) : stem + QLatin1Char('.') + QString::number(n));
  return points;
}

std::vector<Citation> FindCitations(const QString& text) {
  std::vector<Citation> found;
  int at = 0;
  while (true) {
    const QRegularExpressionMatch lead = LeadWord().match(text, at);
    if (!lead.hasMatch()) break;
    const bool section = lead.capturedLength(2) > 0;
    int pos = static_cast<int>(lead.capturedEnd());
    std::vector<Listed> listed;
    while (true) {
      const QRegularExpressionMatch number = Number().match(text, pos);
      if (!number.hasMatch()) break;
      Listed item{static_cast<int>(number.capturedStart()),
                  static_cast<int>(number.capturedLength()),
                  number.captured(),
                  {}};
      pos = static_cast<int>(number.capturedEnd());
      // A dash counts only with a number behind it; otherwise pos stays in front of the dash and
      // the item remains a single number.
      if (const QRegularExpressionMatch dash = RangeDash().match(text, pos); dash.hasMatch()) {
        if (const QRegularExpressionMatch end = Number().match(text, dash.capturedEnd());
            end.hasMatch()) {
          item.last = end.captured();
          item.length = static_cast<int>(end.capturedEnd()) - item.start;
          pos = static_cast<int>(end.capturedEnd());
        }
      }
      listed.push_back(item);
      const QRegularExpressionMatch joint = ListJoint().match(text, pos);
      if (!joint.hasMatch()) break;
      pos = static_cast<int>(joint.capturedEnd());
    }
    at = std::max(pos, static_cast<int>(lead.capturedEnd()));
    if (listed.empty()) continue;
    // The word after the list is asked first, the text in front only when that gave Rules.
    // Sections skip both lookups.
    Scope scope = section ? Scope::Rules : ScopeAfter(text, pos);
    if (scope == Scope::Rules && !section)
      scope = ScopeBefore(text, static_cast<int>(lead.capturedStart()));
    if (scope == Scope::Elsewhere) continue;
    for (const Listed& item : listed) {
      QStringList keys;
      const QStringList numbers =
          item.last.isEmpty() ? QStringList{item.first} : PointRange(item.first, item.last);
      for (const QString& number : numbers)
        if (const QString key = KeyOf(scope, section, number); !key.isEmpty()) keys << key;
      // Numbers without a key drop out one by one: "пп. 5 и 8.1" leaves one citation, for 8.1. A
      // citation therefore has at least one key, which TallyCitations needs when it takes the
      // first.
      if (!keys.isEmpty()) found.push_back({item.start, item.length, keys});
    }
  }
  return found;
}

}  // namespace rules
