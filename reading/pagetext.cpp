#include "reading/pagetext.h"

#include "platform/contenttext.h"

#include <QHash>
#include <QStringDecoder>

namespace reading {
namespace {

// Declarations are looked for where browsers look: near the start.
constexpr qsizetype kPrescanBytes = 1024;

const QByteArray kDefaultEncoding = QByteArrayLiteral("windows-1251");

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

// The value after "charset" followed by "=" inside one meta tag, or empty.
QByteArray CharsetInTag(const QByteArray& lowerTag, const QByteArray& tag) {
  qsizetype from = 0;
  while (true) {
    const qsizetype at = lowerTag.indexOf("charset", from);
    if (at < 0) return {};
    qsizetype p = at + 7;
    from = p;
    while (p < tag.size() && IsBlank(tag[p])) ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && (IsBlank(tag[p]) || tag[p] == '"' || tag[p] == '\'')) ++p;
    const qsizetype start = p;
    while (p < tag.size() && IsNameChar(tag[p])) ++p;
    if (p > start) return tag.mid(start, p - start);
  }
}

QByteArray DeclaredCharset(const QByteArray& bytes) {
  const QByteArray head = bytes.left(kPrescanBytes);
  const QByteArray lower = head.toLower();
  qsizetype from = 0;
  while (true) {
    const qsizetype open = lower.indexOf("<meta", from);
    if (open < 0) return {};
    qsizetype close = lower.indexOf('>', open);
    if (close < 0) close = lower.size();
    const QByteArray charset =
        CharsetInTag(lower.mid(open, close - open), head.mid(open, close - open));
    if (!charset.isEmpty()) return charset;
    from = close;
  }
}

// Whether this build can decode an encoding; asked once per name, as
// opening a converter is not cheap and a collection asks for every page.
bool CanDecode(const QByteArray& name) {
  static QHash<QByteArray, bool> known;
  const QByteArray key = name.toLower();
  if (platform::IsCp1251Name(name)) return true;
  auto it = known.constFind(key);
  if (it == known.constEnd()) it = known.insert(key, QStringDecoder(name.constData()).isValid());
  return it.value();
}

}  // namespace

namespace {

struct ByteOrderMark {
  const char* bytes;
  qsizetype size;
  const char* encoding;
};

const ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", 3, "UTF-8"},
    {"\xFF\xFE", 2, "UTF-16LE"},
    {"\xFE\xFF", 2, "UTF-16BE"},
};

const ByteOrderMark* MarkOf(const QByteArray& bytes) {
  for (const ByteOrderMark& mark : kByteOrderMarks)
    if (bytes.startsWith(QByteArrayView(mark.bytes, mark.size))) return &mark;
  return nullptr;
}

// Whether the bytes after the mark are text in the mark's encoding.
bool RestAgrees(const QByteArray& bytes, const ByteOrderMark& mark) {
  const QByteArrayView rest = QByteArrayView(bytes).sliced(mark.size);
  if (mark.size == 2 && rest.size() % 2 != 0) return false;
  QStringDecoder decoder(mark.encoding, QStringConverter::Flag::Stateless);
  const QString text = decoder.decode(rest);
  return !decoder.hasError();
}

}  // namespace

qsizetype PageMarkSize(const QByteArray& bytes) {
  const ByteOrderMark* mark = MarkOf(bytes);
  return mark ? mark->size : 0;
}

bool PageMarkContradicted(const QByteArray& bytes) {
  const ByteOrderMark* mark = MarkOf(bytes);
  return mark && !RestAgrees(bytes, *mark);
}

QByteArray PageEncoding(const QByteArray& bytes) {
  if (const ByteOrderMark* mark = MarkOf(bytes); mark && RestAgrees(bytes, *mark))
    return QByteArray(mark->encoding);
  QByteArray declared = DeclaredCharset(bytes);
  if (declared.isEmpty()) return kDefaultEncoding;
  // A page read as bytes cannot be UTF-16 without a byte-order mark; a
  // declaration that says so was written by an editor that converted it.
  if (declared.toLower().startsWith("utf-16")) return QByteArrayLiteral("UTF-8");
  if (!CanDecode(declared)) return kDefaultEncoding;
  return declared;
}

namespace {

QString repairDeclarations(const QString& declarations) {
  QStringList kept;
  for (QString declaration : declarations.split(';')) {
    declaration = declaration.trimmed();
    if (declaration.count(':') != 1) continue;
    const qsizetype colon = declaration.indexOf(':');
    QString value = declaration.mid(colon + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
      value = value.mid(1, value.size() - 2);
    kept << declaration.left(colon).trimmed() + ": " + value;
  }
  return kept.join("; ");
}

// Each "{...}" holding no other brace has its declarations repaired; a
// "{" met before the "}" starts the rule over from there.
QString repairBlock(const QString& block) {
  QString result;
  qsizetype done = 0;
  qsizetype open = block.indexOf('{');
  while (open >= 0) {
    qsizetype end = open + 1;
    while (end < block.size() && block[end] != '{' && block[end] != '}') ++end;
    if (end == block.size()) break;
    if (block[end] == '{') {
      open = end;
      continue;
    }
    result += block.mid(done, open - done);
    result += '{' + repairDeclarations(block.mid(open + 1, end - open - 1)) + '}';
    done = end + 1;
    open = block.indexOf('{', done);
  }
  return result + block.mid(done);
}

}  // namespace

// Plain searches, not a regular expression: every page shown passes here,
// and PCRE2's compiler would be loaded for it.
QString RepairStyleBlocks(const QString& html) {
  const QLatin1StringView openTag("<style");
  const QLatin1StringView closeTag("</style>");
  QString result;
  qsizetype done = 0;
  qsizetype open = html.indexOf(openTag, 0, Qt::CaseInsensitive);
  while (open >= 0) {
    const qsizetype tagEnd = html.indexOf('>', open + openTag.size());
    const qsizetype close =
        tagEnd < 0 ? -1 : html.indexOf(closeTag, tagEnd + 1, Qt::CaseInsensitive);
    // No later block can close either.
    if (close < 0) break;
    const qsizetype end = close + closeTag.size();
    result += html.mid(done, open - done);
    result += repairBlock(html.mid(open, end - open));
    done = end;
    open = html.indexOf(openTag, done, Qt::CaseInsensitive);
  }
  return result + html.mid(done);
}

QString DecodePage(const QByteArray& bytes) {
  // The mark is dropped also when the page is not what it says.
  const QByteArrayView text = QByteArrayView(bytes).sliced(PageMarkSize(bytes));
  const QByteArray encoding = PageEncoding(bytes);
  if (platform::IsCp1251Name(encoding)) return platform::DecodeCp1251(text);
  QStringDecoder decoder(encoding.constData(), QStringConverter::Flag::Stateless);
  return decoder.decode(text);
}

}  // namespace reading
