#include "reading/pagelimits.h"

#include <QLatin1StringView>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace reading {
namespace {

using Names = std::initializer_list<QLatin1StringView>;

const Names kVoidElements = {
    QLatin1StringView("br"),      QLatin1StringView("img"),     QLatin1StringView("hr"),
    QLatin1StringView("meta"),    QLatin1StringView("link"),    QLatin1StringView("input"),
    QLatin1StringView("col"),     QLatin1StringView("area"),    QLatin1StringView("base"),
    QLatin1StringView("param"),   QLatin1StringView("wbr"),     QLatin1StringView("basefont"),
    QLatin1StringView("frame"),   QLatin1StringView("embed"),   QLatin1StringView("source"),
    QLatin1StringView("track"),   QLatin1StringView("isindex"), QLatin1StringView("keygen"),
    QLatin1StringView("html"),    QLatin1StringView("head"),    QLatin1StringView("body"),
    QLatin1StringView("!doctype")};

// What Qt lays out as a frame or a nested block: the costly levels.
const Names kContainers = {
    QLatin1StringView("table"), QLatin1StringView("ul"),         QLatin1StringView("ol"),
    QLatin1StringView("dl"),    QLatin1StringView("menu"),       QLatin1StringView("dir"),
    QLatin1StringView("div"),   QLatin1StringView("blockquote"), QLatin1StringView("center")};

// Elements whose end tag may be left out: the next one of the same kind
// ends the one before.
const Names kOptionalEnd = {
    QLatin1StringView("p"),     QLatin1StringView("li"),    QLatin1StringView("dt"),
    QLatin1StringView("dd"),    QLatin1StringView("td"),    QLatin1StringView("th"),
    QLatin1StringView("tr"),    QLatin1StringView("thead"), QLatin1StringView("tbody"),
    QLatin1StringView("tfoot"), QLatin1StringView("option")};

// Where a line may break besides white space.
const Names kBlockBreaks = {
    QLatin1StringView("p"),   QLatin1StringView("br"),      QLatin1StringView("hr"),
    QLatin1StringView("li"),  QLatin1StringView("dt"),      QLatin1StringView("dd"),
    QLatin1StringView("td"),  QLatin1StringView("th"),      QLatin1StringView("tr"),
    QLatin1StringView("h1"),  QLatin1StringView("h2"),      QLatin1StringView("h3"),
    QLatin1StringView("h4"),  QLatin1StringView("h5"),      QLatin1StringView("h6"),
    QLatin1StringView("pre"), QLatin1StringView("address"), QLatin1StringView("caption")};

// Text inside these is never laid out.
const Names kRawText = {QLatin1StringView("style"), QLatin1StringView("script"),
                        QLatin1StringView("title")};

bool IsOneOf(const QString& name, const Names& names) {
  return std::any_of(names.begin(), names.end(),
                     [&name](QLatin1StringView candidate) { return name == candidate; });
}

bool IsSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\n') || c == QLatin1Char('\f');
}

bool IsNameChar(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('!');
}

class PageScan {
 public:
  explicit PageScan(const QString& html) : html_(html) {}

  std::optional<PageLimitBreach> run() {
    while (at_ < html_.size() && !breach_) {
      const QChar c = html_.at(at_);
      if (c == QLatin1Char('<') && startsTag()) {
        tag();
      } else if (c == QLatin1Char('&')) {
        entity();
      } else {
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && next() != QLatin1Char('\n')))
          ++line_;
        if (IsSpace(c))
          word_ = 0;
        else
          addToWord();
        ++at_;
      }
    }
    return breach_;
  }

 private:
  QChar next() const { return at_ + 1 < html_.size() ? html_.at(at_ + 1) : QChar(); }

  bool startsTag() const {
    const QChar n = next();
    return IsNameChar(n) || n == QLatin1Char('/');
  }

  void fail(const QString& reason) { breach_ = PageLimitBreach{line_, reason}; }

  void addToWord() {
    if (++word_ > kMaxPageWord)
      fail(QStringLiteral("слово длиннее %1 знаков без места для переноса строки")
               .arg(kMaxPageWord));
  }

  // "&name;" and "&#123;" are one character on the screen.
  void entity() {
    qsizetype end = at_ + 1;
    if (end < html_.size() && html_.at(end) == QLatin1Char('#')) ++end;
    while (end < html_.size() && end - at_ <= 10 && html_.at(end).isLetterOrNumber()) ++end;
    const bool whole = end > at_ + 1 && end < html_.size() && html_.at(end) == QLatin1Char(';');
    at_ = whole ? end + 1 : at_ + 1;
    addToWord();
  }

  void countLines(qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      const QChar c = html_.at(i);
      if (c == QLatin1Char('\n') ||
          (c == QLatin1Char('\r') && (i + 1 >= to || html_.at(i + 1) != QLatin1Char('\n'))))
        ++line_;
    }
  }

  // Moves past the text up to and including `what`, or to the end.
  void skipPast(const QString& what) {
    qsizetype end = html_.indexOf(what, at_, Qt::CaseInsensitive);
    end = end < 0 ? html_.size() : end + what.size();
    countLines(at_, end);
    at_ = end;
  }

  void tag() {
    if (html_.mid(at_, 4) == QLatin1String("<!--")) {
      skipPast(QStringLiteral("-->"));
      return;
    }
    const bool closing = next() == QLatin1Char('/');
    qsizetype p = at_ + (closing ? 2 : 1);
    const qsizetype nameStart = p;
    while (p < html_.size() && IsNameChar(html_.at(p))) ++p;
    const QString name = html_.mid(nameStart, p - nameStart).toLower();
    qsizetype end = html_.indexOf(QLatin1Char('>'), p);
    end = end < 0 ? html_.size() : end + 1;
    const bool selfClosing = end - 2 > p && html_.at(end - 2) == QLatin1Char('/');
    countLines(at_, end);
    at_ = end;
    if (name.isEmpty()) return;
    if (IsOneOf(name, kBlockBreaks) || IsOneOf(name, kContainers)) {
      word_ = 0;
      pictures_ = 0;
    }
    if (closing) {
      close(name);
      return;
    }
    if (name == QLatin1String("img")) {
      addToWord();
      if (++pictures_ > kMaxPagePictures)
        fail(QStringLiteral("больше %1 рисунков в одном абзаце").arg(kMaxPagePictures));
      return;
    }
    if (IsOneOf(name, kRawText) && !selfClosing) {
      skipPast(QStringLiteral("</") + name);
      return;
    }
    if (IsOneOf(name, kVoidElements) || selfClosing) return;
    open(name);
  }

  void open(const QString& name) {
    if (IsOneOf(name, kOptionalEnd)) {
      // An open one of the same kind inside the nearest container ends here.
      for (auto it = stack_.rbegin(); it != stack_.rend() && !IsOneOf(*it, kContainers); ++it)
        if (*it == name) {
          close(name);
          break;
        }
    }
    stack_.push_back(name);
    if (IsOneOf(name, kContainers) && ++containers_ > kMaxPageNesting)
      fail(QStringLiteral("таблицы, списки или блоки вложены глубже %1 уровней")
               .arg(kMaxPageNesting));
    else if (static_cast<int>(stack_.size()) > kMaxPageTagDepth)
      fail(QStringLiteral("теги вложены глубже %1 уровней").arg(kMaxPageTagDepth));
  }

  // Ends the innermost open element of that name and all inside it; an end
  // tag with no open element is ignored, as Qt does.
  void close(const QString& name) {
    const auto found = std::find(stack_.rbegin(), stack_.rend(), name);
    if (found == stack_.rend()) return;
    const size_t keep = static_cast<size_t>(stack_.rend() - found) - 1;
    for (size_t i = keep; i < stack_.size(); ++i)
      if (IsOneOf(stack_[i], kContainers)) --containers_;
    stack_.resize(keep);
  }

  const QString& html_;
  qsizetype at_ = 0;
  int line_ = 1;
  qsizetype word_ = 0;
  int pictures_ = 0;
  int containers_ = 0;
  std::vector<QString> stack_;
  std::optional<PageLimitBreach> breach_;
};

}  // namespace

std::optional<PageLimitBreach> MeasurePage(qsizetype bytes, const QString& html) {
  if (bytes > kMaxPageBytes)
    return PageLimitBreach{0,
                           QStringLiteral("файл больше %1 МБ").arg(kMaxPageBytes / (1024 * 1024))};
  return PageScan(html).run();
}

QString RefusedPageText(const QString& path, const PageLimitBreach& breach) {
  const QString where =
      breach.line > 0 ? QStringLiteral(", строка %1").arg(breach.line) : QString();
  return QStringLiteral("Страница %1 не показана: %2%3.").arg(path, breach.reason, where);
}

}  // namespace reading
