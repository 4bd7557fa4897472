#pragma once
// What a page may hold before the HTML view refuses it. Qt's text layout
// slows down steeply with nested tables and lists (each further level of
// tables multiplies the time), with very long unbroken words and with many
// pictures on one line; a few hundred bytes can freeze the window for
// minutes, and a few thousand levels overflow its stack. The view and the
// content tool both measure a page here before it is laid out.

#include <QString>

#include <optional>

namespace reading {

inline constexpr qsizetype kMaxPageBytes = 2 * 1024 * 1024;
// Tables, lists and block containers inside one another.
inline constexpr int kMaxPageNesting = 8;
// Elements of any kind inside one another (bold in italic in a link ...).
inline constexpr int kMaxPageTagDepth = 64;
// Characters (a picture counts as one) without a place to break the line.
inline constexpr qsizetype kMaxPageWord = 10000;
// Pictures in one paragraph.
inline constexpr int kMaxPagePictures = 1000;

struct PageLimitBreach {
  int line = 0;    // from 1; 0 for the size of the whole file
  QString reason;  // Russian, for the page the view shows instead
};

// The first limit a page exceeds, or nothing when it may be shown. `bytes`
// is the size of the file; `html` its decoded text. Linear in the text.
std::optional<PageLimitBreach> MeasurePage(qsizetype bytes, const QString& html);

// The text the view shows in place of a refused page.
QString RefusedPageText(const QString& path, const PageLimitBreach& breach);

}  // namespace reading
