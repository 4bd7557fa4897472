#pragma once
// Before an import writes anything it makes sure this Qt can decode every
// picture format the data set uses. A missing image-format plugin would
// otherwise turn hundreds of pictures into "cannot be read" and the import
// would still look like a success.

#include <QByteArray>
#include <QList>
#include <QString>

namespace content_tool {

// The Qt name of the picture format the first bytes of a file show ("webp",
// "jpeg", "png", "gif", "bmp", "tiff", "svg"); empty when they show none of
// them. The file name plays no part: the data set names WebP files ".jpg".
QByteArray SniffPictureFormat(const QByteArray& head);

// The Debian package that brings Qt's reader for `format`.
QString ReaderPackage(const QByteArray& format);

// Throws platform::ContentError when a file under `folder` (recursively) is
// a picture in a format missing from `readable` (by default what this Qt
// reads); the message names the format, how many files use it, one of them,
// and the package to install. Files of no known format are left to the
// import, which skips and names each one it cannot read.
void CheckPictureReaders(const QString& folder, const QList<QByteArray>& readable = {});

}  // namespace content_tool
