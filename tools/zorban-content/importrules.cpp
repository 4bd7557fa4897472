/*
 * Turns the texts of a data set into the forms a content tree needs: group numbers, six-digit
 * picture codes, one-line texts in the Windows-1251 character set, rule sentences, marking names,
 * question banks and question pages. Most functions depend on their arguments alone. CodeBook is
 * the exception, since it remembers each code it has handed out, so the order of assign calls
 * decides who gets which code. CleanText is the base of the text functions, and WithoutFootnotes,
 * RuleSentences and MarkingName pass their input through it before they look for anything.
 */
#include "tools/zorban-content/importrules.h"

#include "platform/contenttext.h"
#include "tools/zorban-content/contentrules.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace content_tool {

// Matches word stems in lower case, so case endings don't matter, and the first hit wins. A result
// of 0 means no stem was found; naturalCode refuses that group, so assign falls back to a
// substitute code.
int SignGroupOfCategory(const QString& category) {
  const QString c = category.toLower();
  // Longer names first: "знаки особых предписаний" also holds "предписа",
  // "дополнительной информации" also "информац".
  if (c.contains(QStringLiteral("предупрежда"))) return 1;
  if (c.contains(QStringLiteral("приоритет"))) return 2;
  if (c.contains(QStringLiteral("запрещ"))) return 3;
  if (c.contains(QStringLiteral("особых"))) return 5;
  if (c.contains(QStringLiteral("предписыва"))) return 4;
  if (c.contains(QStringLiteral("дополнительн")) || c.contains(QStringLiteral("табличк"))) return 8;
  if (c.contains(QStringLiteral("информац"))) return 6;
  if (c.contains(QStringLiteral("сервис"))) return 7;
  if (c.contains(QStringLiteral("опознава"))) return 9;
  return 0;
}

int MarkingGroupOfCategory(const QString& category) {
  const QString c = category.toLower();
  if (c.contains(QStringLiteral("горизонт"))) return 1;
  if (c.contains(QStringLiteral("вертикал"))) return 2;
  return 0;
}

// All or nothing: "5.19.1" gives {5, 19, 1}, while an empty text, "3..1" or "3.a" gives an empty
// list, which callers read as "not a number". Leading zeros are lost, so "1.02" equals "1.2" here.
std::vector<int> NumberParts(const QString& number) {
  std::vector<int> parts;
  const QStringList texts = number.trimmed().split('.');
  for (const QString& text : texts) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || text.isEmpty()) return {};
    parts.push_back(value);
  }
  return parts;
}

// Compares part by part as integers, so 1.2 comes before 1.10 and 1.2 before 1.2.1. Texts that are
// no numbers go after all numbers and are ordered among themselves as plain text.
bool NumberLess(const QString& a, const QString& b) {
  const std::vector<int> pa = NumberParts(a);
  const std::vector<int> pb = NumberParts(b);
  if (pa.empty() || pb.empty()) {
    if (pa.empty() != pb.empty()) return !pa.empty();
    return a < b;
  }
  return pa < pb;
}

QString CodeBook::naturalCode(int group, const QString& number) const {
  // The drill keeps the edge line 1.2 apart from 1.1 under its old number
  // 1.2.1, "010201".
  if (markings_ && group == 1 && number.trimmed() == QLatin1String("1.2"))
    return QStringLiteral("010201");
  const std::vector<int> parts = NumberParts(number);
  if (parts.size() < 2 || parts.size() > 4 || parts[1] > 99) return {};
  int third = markings_ ? 0 : 1;
  if (parts.size() == 3) third = parts[2];
  if (parts.size() == 4) {
    if (parts[2] > 9 || parts[3] > 9) return {};
    third = parts[2] * 10 + parts[3];
  }
  if (third > 99 || group < 1 || group > 99) return {};
  return QStringLiteral("%1%2%3")
      .arg(group, 2, 10, QChar('0'))
      .arg(parts[1], 2, 10, QChar('0'))
      .arg(third, 2, 10, QChar('0'));
}

// Different numbers can share a natural code: signs 3.1 and 3.1.1 both lead to "030101". The first
// caller gets it, and the second gets "030199". Asking twice for the same number also gives two
// different codes, so callers must keep the result.
QString CodeBook::assign(int group, const QString& number) {
  QString code = naturalCode(group, number);
  if (!code.isEmpty() && !used_.contains(code)) {
    used_.insert(code);
    return code;
  }
  const std::vector<int> parts = NumberParts(number);
  const QString head = QStringLiteral("%1").arg(group, 2, 10, QChar('0'));
  if (parts.size() >= 2 && parts[1] <= 99) {
    const QString middle = QStringLiteral("%1").arg(parts[1], 2, 10, QChar('0'));
    // Substitutes keep the group and second part, and count down from 99 to 50, away from the low
    // endings of ordinary numbers.
    for (int tail = 99; tail >= 50; --tail) {
      code = head + middle + QStringLiteral("%1").arg(tail, 2, 10, QChar('0'));
      if (!used_.contains(code)) {
        used_.insert(code);
        return code;
      }
    }
  }
  // Last resort, for numbers without a usable second part or with all substitute endings taken:
  // any free code of the group. An empty result means that the group has none left.
  for (int rest = 9999; rest >= 0; --rest) {
    code = head + QStringLiteral("%1").arg(rest, 4, 10, QChar('0'));
    if (!used_.contains(code)) {
      used_.insert(code);
      return code;
    }
  }
  return {};
}

namespace {

// Built once, on first use, by decoding every byte except 0x98, which Windows-1251 leaves
// unassigned.
const QSet<char16_t>& cp1251Characters() {
  static const QSet<char16_t> characters = [] {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
      if (b != 0x98) all += static_cast<char>(b);
    QSet<char16_t> set;
    for (const QChar c : platform::DecodeCp1251(all)) set.insert(c.unicode());
    return set;
  }();
  return characters;
}

// Near forms of characters Windows-1251 lacks; the empty text drops one.
QString nearForm(char16_t c) {
  // CleanText doesn't check the result against the character set again, so each replacement must
  // itself consist of characters Windows-1251 has.
  switch (c) {
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2212:
    case 0x2043:
      return QStringLiteral("-");
    case 0x2015:
      return QStringLiteral("\u2014");
    case 0x2002:
    case 0x2003:
    case 0x2007:
    case 0x2009:
    case 0x200A:
    case 0x202F:
    case 0x205F:
      return QStringLiteral(" ");
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0xFEFF:
    case 0x0301:
    case 0x0300:
    case 0x00AD:
      return QString();
    case 0x00B2:
      return QStringLiteral("2");
    case 0x00B3:
      return QStringLiteral("3");
    case 0x00B9:
      return QStringLiteral("1");
    case 0x00D7:
      return QStringLiteral("x");
    case 0x2264:
      return QStringLiteral("<=");
    case 0x2265:
      return QStringLiteral(">=");
    case 0x00BD:
      return QStringLiteral("1/2");
    case 0x2032:
      return QStringLiteral("'");
    case 0x2033:
      return QStringLiteral("\"");
    case 0x00E9:
      return QStringLiteral("e");
    default:
      // Works on single UTF-16 units, so a character stored as a surrogate pair becomes two
      // question marks.
      return QStringLiteral("?");
  }
}

}  // namespace

// The counter may be null and is added to, not reset, so one counter can run over many texts.
// Dropped characters count as well.
QString CleanText(const QString& text, int* replaced) {
  const QSet<char16_t>& known = cp1251Characters();
  QString cleaned;
  cleaned.reserve(text.size());
  bool blank = false;
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    QString piece;
    // Line breaks, tabs and special spaces are caught before nearForm and so are not counted as
    // replaced.
    if (c < 32 || c == 0x7F || c == 0xA0 || qc.isSpace()) {
      piece = QStringLiteral(" ");
    } else if (known.contains(c)) {
      piece = qc;
    } else {
      piece = nearForm(c);
      if (replaced) ++*replaced;
    }
    for (const QChar p : piece) {
      if (p == ' ') {
        blank = true;
        continue;
      }
      // A blank is only written once a visible character follows. That folds runs into one and
      // leaves none at either end: " a \n b " becomes "a b".
      if (blank && !cleaned.isEmpty()) cleaned += ' ';
      blank = false;
      cleaned += p;
    }
  }
  return cleaned;
}

QString EscapeHtml(const QString& text) { return text.toHtmlEscaped(); }

QString WithoutFootnotes(const QString& text) {
  // "-------- <*> Нумерация дорожных знаков соответствует ГОСТу Р 52290-2004."
  static const QRegularExpression footnote(
      QStringLiteral("(?:<\\*>\\s*)?Нумерация[^.]{0,80}ГОСТ[^.]{0,40}\\.?"));
  static const QRegularExpression rule(QStringLiteral("-{3,}|<\\*>"));
  QString cleaned = text;
  cleaned.replace(footnote, QStringLiteral(" "));
  cleaned.replace(rule, QStringLiteral(" "));
  return CleanText(cleaned);
}

QStringList RuleSentences(const QString& description) {
  // Cleaning comes first so that a line break inside the penalty heading can't hide it from the
  // search below.
  QString text = CleanText(description);
  const qsizetype penalties =
      text.indexOf(QStringLiteral("Наказание за нарушение"), 0, Qt::CaseInsensitive);
  if (penalties >= 0) text.truncate(penalties);
  text = WithoutFootnotes(text);
  QStringList pieces;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != '.' && c != '!' && c != '?') continue;
    qsizetype next = i + 1;
    while (next < text.size() && text.at(next) == ' ') ++next;
    // A mark with no blank after it, as in "1.13", is no sentence end; at the end of the text the
    // last piece is taken after the loop.
    if (next == i + 1 || next >= text.size()) continue;
    const QChar lead = text.at(next);
    // A small letter or a digit after the point, as in "п. 5", continues the sentence, because
    // start stays where it was.
    if (!lead.isUpper() && lead != QChar(0x00AB) && lead != '"') continue;
    pieces << text.mid(start, i + 1 - start);
    start = next;
  }
  pieces << text.mid(start);
  QStringList sentences;
  QStringList longOnes;
  for (QString piece : pieces) {
    piece = TrimControls(piece);
    // Drops fragments such as a lone "Стоп."; a description made only of these gives an empty
    // list.
    if (piece.size() < 12) continue;
    // Three such texts stand beside one picture: long ones only when there
    // is nothing shorter.
    if (piece.size() > 300) {
      longOnes << piece;
      continue;
    }
    sentences << piece;
  }
  if (sentences.isEmpty() && !longOnes.isEmpty()) sentences << longOnes.first();
  return sentences;
}

QString MarkingName(const QString& number, const QString& description) {
  QString text = CleanText(description);
  // A point inside a number ("разметке 1.13") ends nothing.
  static const QRegularExpression end(QStringLiteral("[;:]|\\.(?!\\d)"));
  const qsizetype cut = text.indexOf(end);
  if (cut >= 0) text.truncate(cut);
  text = TrimControls(text);
  constexpr int kLongest = 100;
  if (text.size() > kLongest) {
    // Cuts at the last blank up to position 100, unless that lies before 50 or there is none (-1);
    // then the cut falls at 100, even inside a word. The ellipsis and the number come on top of
    // that length.
    qsizetype space = text.lastIndexOf(' ', kLongest);
    if (space < kLongest / 2) space = kLongest;
    text = text.left(space) + QChar(0x2026);
  }
  if (text.isEmpty()) return QStringLiteral("Разметка ") + number;
  return number + ' ' + text;
}

// The highest rank among the topics wins whatever their order, so "Дорожные знаки" together with a
// first aid topic gives FirstAid. No topics, or only unknown ones, give Other. Signs and markings
// need the exact topic name, the other two only a stem.
QuestionBank BankOfTopics(const QStringList& topics) {
  QuestionBank bank = QuestionBank::Other;
  auto rank = [](QuestionBank b) {
    switch (b) {
      case QuestionBank::VehicleAdmission:
        return 3;
      case QuestionBank::FirstAid:
        return 2;
      case QuestionBank::SignsAndMarkings:
        return 1;
      case QuestionBank::Other:
        return 0;
    }
    return 0;
  };
  for (const QString& topic : topics) {
    const QString t = topic.trimmed().toLower();
    QuestionBank b = QuestionBank::Other;
    if (t.contains(QStringLiteral("неисправност")) || t.contains(QStringLiteral("допуск")))
      b = QuestionBank::VehicleAdmission;
    else if (t.contains(QStringLiteral("медицинск")) || t.contains(QStringLiteral("первая помощь")))
      b = QuestionBank::FirstAid;
    else if (t == QStringLiteral("дорожные знаки") || t == QStringLiteral("дорожная разметка"))
      b = QuestionBank::SignsAndMarkings;
    if (rank(b) > rank(bank)) bank = b;
  }
  return bank;
}

// The texts go in as they stand, with no escaping here. Question Q, no picture and answers A and B
// give "Q<br>1. A<br>2. B".
QString QuestionPageText(const QString& question, const QString& picture,
                         const QStringList& answers) {
  QString text = question;
  if (!picture.isEmpty()) text += QStringLiteral("<br><img src=\"%1\">").arg(picture);
  for (int i = 0; i < answers.size(); ++i)
    text += QStringLiteral("<br>%1. %2").arg(i + 1).arg(answers[i]);
  return text;
}

// The option is appended without padding: 3 gives "MARK250103".
QString NumberKey(int option) { return QStringLiteral("MARK25010%1").arg(option); }

}  // namespace content_tool
