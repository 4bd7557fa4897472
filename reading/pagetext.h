#pragma once
// The text of an HTML page of the content tree: Windows-1251 unless the page
// says otherwise, by a byte-order mark or a meta charset declaration
// (<meta charset="..."> or the http-equiv Content-Type form).

#include <QByteArray>
#include <QString>

namespace reading {

// The encoding a page's bytes declare, as a name QStringDecoder knows
// ("UTF-8", "KOI8-R", ...), or "windows-1251" when the page declares none or
// one that cannot be decoded here.
QByteArray PageEncoding(const QByteArray& bytes);

// The page's text in its encoding, without a byte-order mark.
QString DecodePage(const QByteArray& bytes);

// The page's style blocks as Qt's style parser takes them. The question
// pages carry declarations a browser drops one by one ("TEXT-DECORATION:
// none font-size:10pt", quoted colours like BACKGROUND-COLOR: "#ffffcc"),
// where Qt would give up on the rest of the block: a declaration with more
// than one colon is dropped and quotes around a value are removed.
QString RepairStyleBlocks(const QString& html);

}  // namespace reading
