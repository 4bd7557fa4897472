#pragma once
// The chapter box entries of the reader: the title line of each numbered
// page of a collection, found by the reader's own simple rule (not an HTML
// parse), so that a title line of any page gives the same entry every time.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include "platform/contenttext.h"

#include <optional>

namespace reading {

using platform::TrimControls;

// The chapter entry a line holds, or nullopt when it holds no title tag.
// The tag is "<" followed by exactly "title", "Title" or "TITLE"; the entry
// is the text after the seven characters of the opening tag up to the next
// "<" (blanks after the tag dropped, blanks before the "<" kept). A line
// without that "<" (the closing tag on a later line) gives the whole
// trimmed line, tag included.
std::optional<QString> TitleInLine(const QString& line);

// The same, telling also whether the closing "<" stood on the line (when it
// did not, the entry is the whole trimmed line).
struct TitleMatch {
  QString entry;
  bool closed = true;
};
std::optional<TitleMatch> MatchTitle(const QString& line);

// The entry of the first line that holds a title.
std::optional<QString> FindTitle(const QStringList& lines);

// The same over a page file's bytes, decoded by the page's encoding; reads
// no further than the title line.
std::optional<QString> FindPageTitle(const QByteArray& page);

// FindPageTitle for many pages in a row: keeps the decoder of the last
// encoding, as the pages of a collection share one.
class PageTitleReader {
 public:
  std::optional<QString> operator()(const QByteArray& page);

 private:
  QByteArray FEncoding;
  QStringDecoder FDecoder;
};

// The chapter list of one collection: its page files stem001.html,
// stem002.html, ... in a folder, up to the first number that is missing.
struct ChapterList {
  QStringList entries;  // one per page that has a title, in page order
  int pageCount = 0;    // the last page number found, 0 when page 1 is missing
  QStringList errors;   // one message per page that exists but cannot be read
};

// `folder` is a full path; names are matched without regard to letter case.
ChapterList ScanChapters(const QString& folder, const QString& stem);

}  // namespace reading
