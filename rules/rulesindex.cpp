/*
 * Turns the rules pages into a table that finds a point's text by its key. Scan reads the numbered
 * files, FromPages measures each page, and addPage cuts it at its anchors; find looks keys up, and
 * SharedRulesIndex hands out one finished index per folder until its files change. byKey_ holds
 * positions in points_, so the two grow together, and titles_ gets one entry per page, in page
 * order.
 */
#include "rules/rulesindex.h"

#include "reading/chaptertitle.h"
#include "reading/pagelimits.h"
#include "reading/pagetext.h"
#include "rules/citations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace rules {
namespace {

// Group 1 is the anchor's name, quoted or not. The blank after the "a" keeps longer tag names such
// as "abbr" out, and the bounded counts limit how far a match is tried.
const QRegularExpression& AnchorTag() {
  static const QRegularExpression anchor(
      QStringLiteral(
          "<a\\s[^>]{0,200}?\\b(?:name|id)\\s*=\\s*[\"']?([^\"'\\s>]{1,40})[^>]{0,200}>"),
      QRegularExpression::CaseInsensitiveOption);
  return anchor;
}

bool IsKey(const QString& name) {
  static const QRegularExpression key(QStringLiteral("^(?:p|op|f)\\d[\\d.()]*$|^s\\d+$"));
  return key.match(name).hasMatch();
}

QString NumberOf(const QString& key) {
  return key.mid(key.startsWith(QStringLiteral("op")) ? 2 : 1);
}

// Takes the name without "&" and ";": "laquo", "#171" and "#xAB" all give «. An empty result means
// not known, and PlainText then keeps the "&" as text.
QString DecodeEntity(const QString& name) {
  static const QHash<QString, QString> named{{QStringLiteral("nbsp"), QStringLiteral(" ")},
                                             {QStringLiteral("amp"), QStringLiteral("&")},
                                             {QStringLiteral("lt"), QStringLiteral("<")},
                                             {QStringLiteral("gt"), QStringLiteral(">")},
                                             {QStringLiteral("quot"), QStringLiteral("\"")},
                                             {QStringLiteral("laquo"), QStringLiteral("«")},
                                             {QStringLiteral("raquo"), QStringLiteral("»")},
                                             {QStringLiteral("ndash"), QStringLiteral("–")},
                                             {QStringLiteral("mdash"), QStringLiteral("—")},
                                             {QStringLiteral("apos"), QStringLiteral("'")}};
  if (name.startsWith(QLatin1Char('#'))) {
    bool ok = false;
    const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
                          ? name.mid(2).toUInt(&ok, 16)
                          : name.mid(1).toUInt(&ok);
    if (ok && code > 0 && code <= 0x10FFFF) {
      const char32_t c = code;
      return QString::fromUcs4(&c, 1);
    }
    return {};
  }
  return named.value(name.toLower());
}

}  // namespace

// Tags dropped, entities read, blanks run together; a block's end is a blank.
QString PlainText(QStringView html) {
  QString text;
  text.reserve(html.size());
  // Starting as if a blank had been written drops blanks at the front. The flag lasts across calls
  // of put, so blanks from tags and from text join into one.
  bool blank = true;
  auto put = [&](const QString& piece) {
    for (const QChar c : piece) {
      if (c.isSpace()) {
        if (!blank) text += QLatin1Char(' ');
        blank = true;
      } else {
        text += c;
        blank = false;
      }
    }
  };
  for (qsizetype i = 0; i < html.size(); ++i) {
    const QChar c = html[i];
    if (c == QLatin1Char('<')) {
      const qsizetype end = html.indexOf(QLatin1Char('>'), i);
      // A "<" that is not closed ends the text, and what follows it is left out.
      if (end < 0) break;
      put(QStringLiteral(" "));
      i = end;
    } else if (c == QLatin1Char('&')) {
      // Entities are short: a "&" without ";" soon after is text.
      const qsizetype semicolon = html.mid(i, 10).indexOf(QLatin1Char(';'));
      // The search ran from the "&", so i is added back: in "&laquo;" the semicolon is at 6 and
      // the name is the 5 characters between.
      const qsizetype end = semicolon < 0 ? -1 : i + semicolon;
      const QString decoded =
          end > i ? DecodeEntity(html.mid(i + 1, end - i - 1).toString()) : QString();
      if (decoded.isEmpty()) {
        put(QStringLiteral("&"));
      } else {
        put(decoded);
        i = end;
      }
    } else {
      put(QString(c));
    }
  }
  if (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

// The text of a point runs from the end of its tag to the start of the next key anchor, or to the
// end of the page. The title goes in first because sections added at the end take it as their
// text.
void RulesIndex::addPage(int page, const QString& html) {
  titles_ << reading::FindTitle(html.split(QLatin1Char('\n'))).value_or(QString());
  // The text of a page before its first anchor is its heading.
  const qsizetype bodyAt =
      std::max<qsizetype>(0, html.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive));
  std::vector<std::pair<QString, qsizetype>> anchors;  // key, end of its tag
  std::vector<qsizetype> starts;
  for (auto it = AnchorTag().globalMatch(html, bodyAt); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString name = m.captured(1);
    if (!IsKey(name)) continue;
    anchors.emplace_back(name, m.capturedEnd());
    starts.push_back(m.capturedStart());
  }
  QSet<QString> sections;
  for (size_t i = 0; i < anchors.size(); ++i) {
    const qsizetype from = anchors[i].second;
    const qsizetype to = i + 1 < anchors.size() ? starts[i + 1] : html.size();
    RulePoint point{anchors[i].first, NumberOf(anchors[i].first), page,
                    PlainText(QStringView(html).mid(from, to - from))};
    if (point.key.startsWith(QLatin1Char('s'))) sections.insert(point.number);
    // Only its text is dropped: the twin still ends the point before it.
    if (byKey_.contains(point.key)) continue;  // a later twin never wins
    byKey_.insert(point.key, static_cast<int>(points_.size()));
    points_.push_back(point);
  }
  // Sections the page holds points of without naming them.
  for (size_t i = 0; i < anchors.size(); ++i) {
    const QString& key = anchors[i].first;
    if (!key.startsWith(QLatin1Char('p'))) continue;
    // "p8.1" gives section "8" and the key "s8", which leads to the page of the first such point.
    // Keys with "op" or "f" were passed over above and add no section.
    const QString section = key.mid(1).section(QLatin1Char('.'), 0, 0);
    const QString sectionKey = QStringLiteral("s") + section;
    if (sections.contains(section) || byKey_.contains(sectionKey)) continue;
    sections.insert(section);
    byKey_.insert(sectionKey, static_cast<int>(points_.size()));
    points_.push_back({sectionKey, section, page, titles_.back()});
  }
}

RulesIndex RulesIndex::FromPages(const QStringList& pages) {
  RulesIndex index;
  for (int i = 0; i < pages.size(); ++i) {
    if (const auto breach = reading::MeasurePage(pages[i].size(), pages[i])) {
      // The refused page still takes its place in titles_, so entry i stays page i + 1.
      index.titles_ << QString();
      index.errors_ << QStringLiteral("%1: страница не показывается (%2)")
                           .arg(PageFile(i + 1), breach->reason);
      continue;
    }
    index.addPage(i + 1, pages[i]);
  }
  return index;
}

QString RulesIndex::PageFile(int page) {
  return QStringLiteral("\\FILE\\PDD\\pdd%1.html").arg(page, 3, 10, QLatin1Char('0'));
}

namespace {

// The rules folder's page files by page number, names matched in any case.
QStringList PageFiles(const QString& root) {
  QStringList files;
  QDir dir(root);
  QString folder;
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (name.compare(QStringLiteral("FILE"), Qt::CaseInsensitive) == 0) {
      for (const QString& sub :
           QDir(root + '/' + name).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sub.compare(QStringLiteral("PDD"), Qt::CaseInsensitive) == 0)
          folder = root + '/' + name + '/' + sub;
    }
  if (folder.isEmpty()) return files;
  QHash<QString, QString> byLower;
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    if (!byLower.contains(name.toLower())) byLower.insert(name.toLower(), name);
  for (int k = 1;; ++k) {
    const auto it = byLower.constFind(QStringLiteral("pdd%1.html").arg(k, 3, 10, QLatin1Char('0')));
    // Numbers start at 1 and stop at the first gap: with 001, 002 and 004 there are two files.
    // Scan relies on this when it takes files[i] as page i + 1.
    if (it == byLower.constEnd()) break;
    files << folder + '/' + *it;
  }
  return files;
}

}  // namespace

RulesIndex RulesIndex::Scan(const QString& root) {
  QStringList pages;
  QStringList errors;
  const QStringList files = PageFiles(root);
  for (int i = 0; i < files.size(); ++i) {
    QFile file(files[i]);
    if (QFileInfo(files[i]).size() > reading::kMaxPageBytes || !file.open(QIODevice::ReadOnly)) {
      errors << QStringLiteral("%1: страница не прочитана").arg(PageFile(i + 1));
      // An empty page holds the place, so later pages keep their numbers.
      pages << QString();
      continue;
    }
    // The cap bounds the read even if the file grew after its size was checked.
    pages << reading::DecodePage(file.read(reading::kMaxPageBytes + 1));
  }
  RulesIndex index = FromPages(pages);
  index.errors_ = errors + index.errors_;
  return index;
}

// The pointer leads into points_, so it holds only while the index lives; it is nullptr when
// nothing is found.
const RulePoint* RulesIndex::find(const QString& key) const {
  auto it = byKey_.constFind(key);
  // A number with a bracket falls back to the point it belongs to: "p9.1(1)" without an anchor of
  // its own is looked up as "p9.1".
  if (it == byKey_.constEnd() && key.endsWith(QLatin1Char(')')))
    it = byKey_.constFind(key.left(key.indexOf(QLatin1Char('('))));
  return it == byKey_.constEnd() ? nullptr : &points_[static_cast<size_t>(*it)];
}

QString CaptionOf(const RulePoint& point) {
  if (point.key.startsWith(QLatin1Char('s')))
    return QStringLiteral("Раздел %1 ПДД").arg(point.number);
  if (point.key.startsWith(QStringLiteral("op")))
    return QStringLiteral("Пункт %1 Основных положений").arg(point.number);
  if (point.key.startsWith(QLatin1Char('f')))
    return QStringLiteral("Пункт %1 Перечня неисправностей").arg(point.number);
  return QStringLiteral("Пункт %1 ПДД").arg(point.number);
}

// A range is judged by its first key alone. unresolved counts each occurrence, unknown each
// wording once: the same missing point cited twice gives 2 and one entry.
CitationTally TallyCitations(const QStringList& texts, const RulesIndex& index) {
  CitationTally tally;
  for (const QString& text : texts)
    for (const Citation& citation : FindCitations(text)) {
      if (index.find(citation.keys.front())) {
        ++tally.resolved;
        continue;
      }
      ++tally.unresolved;
      const QString cited = text.mid(citation.start, citation.length);
      if (!tally.unknown.contains(cited)) tally.unknown << cited;
    }
  return tally;
}

std::shared_ptr<const RulesIndex> SharedRulesIndex(const QString& root) {
  static QMutex mutex;
  static QHash<QString, std::pair<QString, std::shared_ptr<const RulesIndex>>> kept;
  // Path, size and time of change of each page file; a difference in any of them leads to a new
  // scan.
  QString signature;
  for (const QString& file : PageFiles(root)) {
    const QFileInfo info(file);
    signature += file + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                 QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n');
  }
  // The lock is held through the scan, so callers that ask at the same time wait for one scan
  // instead of each running their own.
  QMutexLocker lock(&mutex);
  const auto it = kept.constFind(root);
  if (it != kept.constEnd() && it->first == signature) return it->second;
  auto index = std::make_shared<const RulesIndex>(RulesIndex::Scan(root));
  // An older index leaves the table here, but callers still holding it keep it alive through their
  // shared_ptr.
  kept.insert(root, {signature, index});
  return index;
}

}  // namespace rules
