#include "reading/pagetext.h"

#include <QHash>
#include <QRegularExpression>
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
  auto it = known.constFind(key);
  if (it == known.constEnd()) it = known.insert(key, QStringDecoder(name.constData()).isValid());
  return it.value();
}

}  // namespace

QByteArray PageEncoding(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QByteArrayLiteral("UTF-8");
  if (bytes.startsWith("\xFF\xFE")) return QByteArrayLiteral("UTF-16LE");
  if (bytes.startsWith("\xFE\xFF")) return QByteArrayLiteral("UTF-16BE");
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

QString repairBlock(const QString& block) {
  static const QRegularExpression rule(QStringLiteral("\\{([^{}]*)\\}"));
  QString result;
  qsizetype done = 0;
  for (auto rules = rule.globalMatch(block); rules.hasNext();) {
    const auto match = rules.next();
    result += block.mid(done, match.capturedStart() - done);
    result += '{' + repairDeclarations(match.captured(1)) + '}';
    done = match.capturedEnd();
  }
  return result + block.mid(done);
}

}  // namespace

QString RepairStyleBlocks(const QString& html) {
  static const QRegularExpression styleBlock(
      QStringLiteral("<style[^>]*>.*?</style>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  QString result;
  qsizetype done = 0;
  for (auto blocks = styleBlock.globalMatch(html); blocks.hasNext();) {
    const auto block = blocks.next();
    result += html.mid(done, block.capturedStart() - done);
    result += repairBlock(block.captured());
    done = block.capturedEnd();
  }
  return result + html.mid(done);
}

QString DecodePage(const QByteArray& bytes) {
  // The default flags drop a leading byte-order mark.
  QStringDecoder decoder(PageEncoding(bytes).constData());
  return decoder.decode(bytes);
}

}  // namespace reading
