#pragma once
// The question pages of the training window: a fixed head and style block
// carrying the font size, then the body text unchanged.

#include <QByteArray>
#include <QString>

namespace training {

// The ten lines of a page, each ended by CR LF, in Windows-1251. `fontSize`
// is the main window's font size in points.
QByteArray QuestionPageBytes(const QString& bodyText, int fontSize);

// Replaces the page file at `path` by `bytes` through a temporary file in
// the same folder, so a reader never meets half a page. The page is written
// anew before every showing, so it is not forced to disk. Throws
// ContentError naming the file.
void WriteQuestionPage(const QString& path, const QByteArray& bytes);

}  // namespace training
