/*
 * Turns the official text of the traffic rules into the numbered HTML pages of a content tree.
 * OfficialTextLines decodes the bytes into lines of text with their line numbers in the file;
 * SplitOfficialRules walks these lines as a state machine over Part, opening pages, adding
 * anchored points and noting what has no place. ImportOfficialRules checks its input, calls the
 * two in this order, writes the pages and removes old ones that would follow them. The tree is not
 * touched until at least one section has been found.
 */
#include "tools/zorban-content/officialrules.h"

#include "platform/contenterror.h"
#include "platform/contentlocation.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "reading/pagelimits.h"
#include "reading/pagetext.h"
#include "rules/citations.h"
#include "rules/rulesindex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace content_tool {
namespace {

// The official text is a few megabytes as HTML.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Judges by the first 4096 bytes, in lower case so that "<P" counts as well. The answer chooses
// both the way of decoding and the way of splitting into lines.
bool LooksLikeHtml(const QByteArray& bytes) {
  const QByteArray head = bytes.left(4096).toLower();
  return head.contains("<html") || head.contains("<body") || head.contains("<p") ||
         head.contains("<div") || head.contains("<!doctype");
}

// HTML with a byte order mark, or with an encoding other than windows-1251, goes to the page
// decoder. All else is tried as UTF-8 first and read as Windows-1251 when that fails. The order
// matters: Russian text in Windows-1251 is hardly ever valid UTF-8 ("Об" is CE E1, and E1 cannot
// follow CE), while any bytes could pass for a single-byte encoding.
QString Decode(const QByteArray& bytes, bool html) {
  if (html && (reading::PageMarkSize(bytes) > 0 ||
               reading::PageEncoding(bytes) != QByteArray("windows-1251")))
    return reading::DecodePage(bytes);
  QByteArray body = bytes;
  // The mark is cut before either decoder runs: read as Windows-1251, its three bytes would become
  // characters at the start of the first line.
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(body);
  if (!utf8.hasError()) return text;
  return platform::DecodeCp1251(body);
}

// Block ends end a line of text; tags go and entities are read. Each line
// keeps the number of the file's line where its text starts.
void HtmlToText(QString html, QStringList& lines, QList<int>& numbers) {
  // The \b keeps "<p" from matching "<param" or "<pre". The bound of 2000 characters limits the
  // search after a tag that is never closed.
  static const QRegularExpression breaks(
      QStringLiteral("<(?:br|/p|/div|/h[1-6]|/li|/tr|/table|p|div|h[1-6]|li|tr)\\b[^<>]{0,2000}>"),
      QRegularExpression::CaseInsensitiveOption);
  // Scripts, styles and the head go; they keep their line breaks, so the
  // lines after them keep their numbers. An unclosed one runs to the end.
  for (const QString& tag :
       {QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("head")}) {
    qsizetype from = 0;
    while ((from = html.indexOf(QLatin1Char('<') + tag, from, Qt::CaseInsensitive)) >= 0) {
      const qsizetype close = html.indexOf(QStringLiteral("</") + tag, from, Qt::CaseInsensitive);
      const qsizetype end = close < 0 ? html.size() : close + tag.size() + 2;
      // Characters are overwritten, not removed, so the length of the text and the positions in it
      // stay valid.
      for (qsizetype i = from; i < end; ++i)
        if (html[i] != QLatin1Char('\n')) html[i] = QLatin1Char(' ');
      from = end;
    }
  }
  // The file's line at position `at`; the two must move together.
  int line = 1;
  qsizetype at = 0;
  const auto take = [&](qsizetype end) {
    const QStringView chunk = QStringView(html).mid(at, end - at);
    int first = line;
    qsizetype i = 0;
    for (; i < chunk.size() && chunk[i].isSpace(); ++i)
      if (chunk[i] == QLatin1Char('\n')) ++first;
    lines << rules::PlainText(chunk);
    numbers << first;
    line += static_cast<int>(chunk.count(QLatin1Char('\n')));
  };
  for (auto it = breaks.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    take(m.capturedStart());
    // A tag may itself run over several lines; without counting them every later number would be
    // too small.
    line += static_cast<int>(
        QStringView(html).mid(m.capturedStart(), m.capturedLength()).count(QLatin1Char('\n')));
    at = m.capturedEnd();
  }
  // The text after the last block tag, or the whole text when there is no such tag.
  take(html.size());
}

// Brings a line to single blanks with none at the ends. The patterns below start with ^ and use
// \s, which does not match a no-break space, so they need this form.
QString Simplified(const QString& line) {
  QString text = line;
  text.replace(QChar(0x00A0), QLatin1Char(' '));
  return text.simplified();
}

// Characters Windows-1251 lacks become references, so nothing is lost.
QString Encodable(const QString& text) {
  // Remembers the answer for each character, so the table is asked once for each. It lives for the
  // whole run and has no lock: call this from one thread.
  static QHash<char16_t, bool> fits;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() < 0x80) {
      out += c;
      continue;
    }
    // A surrogate pair is one character and gets one reference: U+1F6B2 becomes "&#128690;". The
    // extra step skips its second half.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text[i + 1]));
      ++i;
      continue;
    }
    auto known = fits.constFind(c.unicode());
    if (known == fits.constEnd()) {
      known = fits.insert(c.unicode(), platform::IsCp1251Representable(QString(c)));
    }
    // For example "²", which Windows-1251 lacks, becomes "&#178;".
    out += *known ? QString(c) : QStringLiteral("&#%1;").arg(c.unicode());
  }
  return out;
}

// Escaping has to come first: done after Encodable, it would turn "&#178;" into "&amp;#178;".
QString Html(const QString& text) { return Encodable(text.toHtmlEscaped()); }

// A page under construction: the title is plain text and is escaped in PageHtml, the body holds
// pieces that are HTML already.
struct Builder {
  QString title;
  QStringList body;
};

// Both values go into one arg() call, which fills the places in a single pass, so a "%2" within
// the title is not taken for a place.
QString PageHtml(const Builder& page) {
  return QStringLiteral(
             "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
             "charset=windows-1251\">\r\n<title>%1</title>\r\n</head>\r\n"
             "<body bgcolor=\"#fffff4\" text=\"#000040\">\r\n%2\r\n</body>\r\n</html>\r\n")
      .arg(Html(page.title), page.body.join(QStringLiteral("\r\n")));
}

// The state of the walk, which only moves forward. Rules follow the preamble, an annex can only
// follow the rules, Basics may follow any part but Faults, and nothing leaves Faults.
enum class Part { Preamble, Rules, Annex, Basics, Faults };

}  // namespace

OfficialText OfficialTextLines(const QByteArray& bytes) {
  const bool html = LooksLikeHtml(bytes);
  QString text = Decode(bytes, html);
  // The pairs go first; otherwise each "\r\n" would become two line breaks and the line numbers
  // would double.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  OfficialText result;
  if (html) {
    HtmlToText(text, result.lines, result.numbers);
  } else {
    result.lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < result.lines.size(); ++i) result.numbers << i + 1;
  }
  return result;
}

// Each line is tried first as the head of a new part, then as a heading or point of the current
// part; what remains becomes a paragraph on the open page or is noted as unplaced. Numbers must
// follow on from the last one, which tells headings from numbered lists within the text.
OfficialRules SplitOfficialRules(const QStringList& lines, const QList<int>& numbers) {
  static const QRegularExpression sectionLine(QStringLiteral("^(\\d{1,2})\\.\\s+(\\S.*)$"));
  // "2.3.1. Text" gives "2", "3.1" and "Text". A heading needs a blank after its first dot and a
  // point needs a digit there, so no line matches both patterns.
  static const QRegularExpression pointLine(
      QStringLiteral("^(\\d{1,2})\\.(\\d{1,2}(?:\\.\\d{1,2})?(?:\\(\\d\\))?)\\.?(?:\\s+(.*))?$"));
  static const QRegularExpression basicsHead(QStringLiteral("^Основные положения по допуску"),
                                             QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression faultsHead(QStringLiteral("^Перечень неисправностей"),
                                             QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression annexHead(QStringLiteral("^Приложение\\s+\\d"),
                                            QRegularExpression::CaseInsensitiveOption);

  OfficialRules result;
  QList<Builder> pages;
  Part part = Part::Preamble;
  int section = 0;        // of the rules, or the group of the list of faults
  int basicsLast = 0;     // the last point of the Основные положения
  bool hasPoint = false;  // a point is open on the page: other lines continue it
  // Lines not placed, as runs of one reason.
  int runFrom = 0;
  int runTo = 0;
  QString runReason;
  const auto flush = [&] {
    if (runFrom == 0) return;
    result.unplaced
        << (runFrom == runTo
                ? QStringLiteral("строка %1: %2").arg(runFrom).arg(runReason)
                : QStringLiteral("строки %1–%2: %3").arg(runFrom).arg(runTo).arg(runReason));
    runFrom = 0;
  };
  // Extends the run only for the same reason and the very next line number. Blank lines are
  // skipped by the loop, so one between two such lines starts a new run.
  const auto unplaced = [&](int line, const QString& reason) {
    if (runFrom != 0 && runReason == reason && line == runTo + 1) {
      runTo = line;
      return;
    }
    flush();
    runFrom = runTo = line;
    runReason = reason;
  };
  // Needs an open page. That holds because Rules, Basics and Faults are each entered through
  // startPage.
  const auto addPoint = [&](const QString& key, const QString& number, const QString& text) {
    pages.back().body << QStringLiteral("<p><a name=\"%1\"></a><b>%2.</b> %3</p>")
                             .arg(key, Html(number), Html(text));
    ++result.points;
    hasPoint = true;
  };
  const auto startPage = [&](const QString& title, const QString& heading, const QString& anchor) {
    pages.append({title, {}});
    pages.back().body
        << (anchor.isEmpty()
                ? QStringLiteral("<h2>%1</h2>").arg(Html(heading))
                : QStringLiteral("<h2><a name=\"%1\"></a>%2</h2>").arg(anchor, Html(heading)));
    hasPoint = false;
  };

  for (int i = 0; i < lines.size(); ++i) {
    // Falls back to the position in the list when there are fewer numbers than lines.
    const int lineNo = i < numbers.size() ? numbers[i] : i + 1;
    const QString line = Simplified(lines[i]);
    if (line.isEmpty()) continue;
    // Tested before the switch, so that this head also ends the preamble or an annex. Within
    // Basics or Faults the same words are ordinary text.
    if (basicsHead.match(line).hasMatch() && part != Part::Basics && part != Part::Faults) {
      flush();
      part = Part::Basics;
      startPage(line, line, {});
      continue;
    }
    if (faultsHead.match(line).hasMatch() && part != Part::Faults) {
      flush();
      part = Part::Faults;
      // The counter now serves the groups of this list, which start again from 1.
      section = 0;
      startPage(line, line, {});
      continue;
    }
    // After Basics or Faults has begun, such a line is ordinary text and is kept.
    if (annexHead.match(line).hasMatch() && (part == Part::Rules || part == Part::Annex)) {
      part = Part::Annex;
      unplaced(lineNo,
               QStringLiteral("приложение со знаками или разметкой, в текст правил не входит"));
      continue;
    }
    const QRegularExpressionMatch point = pointLine.match(line);
    const QRegularExpressionMatch heading = sectionLine.match(line);
    switch (part) {
      // Only the next number opens a section: after section 4, "5. ..." does, while "1. ..." stays
      // a paragraph of section 4.
      case Part::Preamble:
      case Part::Rules:
        // The rules open with "1. Общие положения": a numbered list before them is
        // no section.
        if (heading.hasMatch() && !point.hasMatch() && heading.captured(1).toInt() == section + 1 &&
            (section > 0 || heading.captured(2).startsWith(QStringLiteral("Общие положения"),
                                                           Qt::CaseInsensitive))) {
          flush();
          part = Part::Rules;
          section = heading.captured(1).toInt();
          ++result.sections;
          const QString title = heading.captured(2);
          startPage(QStringLiteral("Раздел %1. %2").arg(section).arg(title),
                    QStringLiteral("%1. %2").arg(section).arg(title), rules::SectionKey(section));
          continue;
        }
        // No page is open yet, so a line of the preamble must not reach the paragraph code below,
        // which uses pages.back().
        if (part == Part::Preamble) {
          unplaced(lineNo, QStringLiteral("до первого раздела"));
          continue;
        }
        if (point.hasMatch()) {
          // In section 5 a line "6.1 ..." is noted and left out, so that no page gets an anchor of
          // another section.
          if (point.captured(1).toInt() != section) {
            unplaced(lineNo, QStringLiteral("пункт %1.%2 вне раздела %3")
                                 .arg(point.captured(1), point.captured(2))
                                 .arg(section));
            continue;
          }
          flush();
          // Put together again without the closing dot, which addPoint adds itself: "2.3.1."
          // becomes "2.3.1" for the key.
          const QString number = point.captured(1) + QLatin1Char('.') + point.captured(2);
          addPoint(rules::PointKey(number), number, point.captured(3));
          continue;
        }
        break;
      case Part::Annex:
        unplaced(lineNo,
                 QStringLiteral("приложение со знаками или разметкой, в текст правил не входит"));
        continue;
      case Part::Basics:
        // The points here have a single number, so the heading pattern finds them. After point 4
        // only "5. ..." is a new point; other numbers become paragraphs.
        if (heading.hasMatch() && !point.hasMatch() &&
            heading.captured(1).toInt() == basicsLast + 1) {
          flush();
          basicsLast = heading.captured(1).toInt();
          addPoint(rules::BasicsKey(QString::number(basicsLast)), QString::number(basicsLast),
                   heading.captured(2));
          continue;
        }
        break;
      case Part::Faults:
        // A group gets a heading on the same page, so the whole list stays one page.
        if (heading.hasMatch() && !point.hasMatch() && heading.captured(1).toInt() == section + 1) {
          flush();
          section = heading.captured(1).toInt();
          pages.back().body << QStringLiteral("<h3>%1</h3>").arg(Html(line));
          hasPoint = false;
          continue;
        }
        if (point.hasMatch()) {
          if (point.captured(1).toInt() != section) {
            unplaced(lineNo, QStringLiteral("пункт %1.%2 вне группы %3")
                                 .arg(point.captured(1), point.captured(2))
                                 .arg(section));
            continue;
          }
          flush();
          const QString number = point.captured(1) + QLatin1Char('.') + point.captured(2);
          addPoint(rules::FaultKey(number), number, point.captured(3));
          continue;
        }
        break;
    }
    // A paragraph of the point before it, or of the page's heading.
    flush();
    pages.back().body << QStringLiteral("<p>%1</p>").arg(Html(line));
  }
  // Without this the run still open at the end of the text would be lost.
  flush();
  for (const Builder& page : pages) result.pages.append({page.title, PageHtml(page)});
  return result;
}

namespace {

// The tree's rules folder, in whatever letter case the tree has it.
QString RulesFolder(const QString& tree) {
  const QString folder = platform::ResolveContentPath(tree, QStringLiteral("FILE/PDD"));
  // mkpath makes the missing parents as well and succeeds when the folder is already there.
  if (!QDir().mkpath(folder))
    throw platform::ContentError(QStringLiteral("Папка %1 не создана").arg(folder));
  return folder;
}

}  // namespace

// An unusable tree or file throws; a readable text without sections comes back as a normal result
// with `written` left false and the reasons in `lines`.
RulesImportResult ImportOfficialRules(const QString& file, const QString& tree) {
  if (!platform::IsContentTree(tree))
    throw platform::ContentError(
        QStringLiteral("%1 — не дерево содержимого (нет папок Base и FILE)").arg(tree));
  const QFileInfo info(file);
  if (!info.isFile()) throw platform::ContentError(QStringLiteral("Файл %1 не найден").arg(file));
  if (info.size() > kMaxFileBytes)
    throw platform::ContentError(
        QStringLiteral("Файл %1 слишком велик для текста правил").arg(file));
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly))
    throw platform::ContentError(QStringLiteral("Файл %1 не прочитан").arg(file));
  // The read has its own bound, as the file may have grown since its size was taken.
  const OfficialText text = OfficialTextLines(input.read(kMaxFileBytes + 1));
  const OfficialRules split = SplitOfficialRules(text.lines, text.numbers);

  RulesImportResult result;
  // A text with only the Основные положения or the list of faults has pages but no section, and it
  // ends here too.
  if (split.sections == 0) {
    result.lines << QStringLiteral(
                        "%1: не найдено ни одного раздела («1. Общие положения» и "
                        "далее); страницы правил не изменены")
                        .arg(file);
    result.lines << split.unplaced.mid(0, 20);
    return result;
  }
  // Made only now, so that a refused text leaves no empty folder behind.
  const QString folder = RulesFolder(tree);
  // By the program's own table: Qt without ICU (as on Windows) has no
  // Windows-1251 converter.
  for (int i = 0; i < split.pages.size(); ++i)
    platform::WriteContentBytes(
        folder + QStringLiteral("/pdd%1.html").arg(i + 1, 3, 10, QLatin1Char('0')),
        platform::EncodeCp1251(split.pages[i].html));
  // The reader lists pages up to the first missing number: none of the old
  // pages may follow the new ones.
  QHash<QString, QString> byLower;
  // Maps the lower-case name to the real one, so an old "PDD013.HTML" is found and removed under
  // its own name.
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    byLower.insert(name.toLower(), name);
  int removed = 0;
  // After 12 new pages the search starts at pdd013.html and ends at the first missing number,
  // where the reader stops as well.
  for (int k = static_cast<int>(split.pages.size()) + 1;; ++k) {
    const auto old =
        byLower.constFind(QStringLiteral("pdd%1.html").arg(k, 3, 10, QLatin1Char('0')));
    if (old == byLower.constEnd()) break;
    if (!QFile::remove(folder + QLatin1Char('/') + *old))
      throw platform::ContentError(QStringLiteral("Старая страница %1 не удалена").arg(*old));
    ++removed;
  }
  // Set after the writes and removals. If one of them throws, no result is returned, though some
  // pages may already be new.
  result.written = true;
  // The pages can outnumber the sections, since Basics and Faults have pages of their own.
  result.lines << QStringLiteral("разделов: %1, пунктов: %2, страниц: %3")
                      .arg(split.sections)
                      .arg(split.points)
                      .arg(split.pages.size());
  if (removed > 0) result.lines << QStringLiteral("старых страниц удалено: %1").arg(removed);
  // The reader refuses what its page limits do not allow: say so now.
  for (int i = 0; i < split.pages.size(); ++i)
    if (const auto breach = reading::MeasurePage(split.pages[i].html.size(), split.pages[i].html))
      result.lines << QStringLiteral("страница %1 не будет показана: %2")
                          .arg(rules::RulesIndex::PageFile(i + 1), breach->reason);
  if (split.unplaced.isEmpty()) {
    result.lines << QStringLiteral("не размещено: ничего");
  } else {
    result.lines << QStringLiteral("не размещено:");
    for (const QString& line : split.unplaced) result.lines << QStringLiteral("  ") + line;
  }
  return result;
}

}  // namespace content_tool
