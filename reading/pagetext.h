#pragma once
// The text of an HTML page of the content tree: Windows-1251 unless the page
// says otherwise, by a byte-order mark or a meta charset declaration
// (<meta charset="..."> or the http-equiv Content-Type form).

#include <QByteArray>
#include <QString>

namespace reading {

// The encoding of a page, as a name QStringDecoder knows ("UTF-8",
// "KOI8-R", ...): what its byte-order mark says when the rest of the bytes
// agree, and otherwise what it declares; "windows-1251" when it declares
// none or one that cannot be decoded here. The view, the chapter list and
// the content tool all read pages by this one rule.
QByteArray PageEncoding(const QByteArray& bytes);

// The size of the byte-order mark the page starts with (0 without one),
// whether or not the rest agrees with it.
qsizetype PageMarkSize(const QByteArray& bytes);
// True when the page starts with a byte-order mark the rest contradicts (a
// Windows-1251 page behind a UTF-8 mark): the mark is then ignored.
bool PageMarkContradicted(const QByteArray& bytes);

// The page's text in its encoding, without a byte-order mark.
QString DecodePage(const QByteArray& bytes);

// The page's style blocks as Qt's style parser takes them. The question
// pages carry declarations a browser drops one by one ("TEXT-DECORATION:
// none font-size:10pt", quoted colours like BACKGROUND-COLOR: "#ffffcc"),
// where Qt would give up on the rest of the block: a declaration with more
// than one colon is dropped and quotes around a value are removed.
QString RepairStyleBlocks(const QString& html);

}  // namespace reading
