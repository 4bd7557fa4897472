#pragma once
// The pictures an exam data set names in its "image" fields, as the
// program's ticket import and the content tool both read them. Pure: no
// widgets.
//
// A field names a picture unless it is empty or the data set's placeholder
// ("./images/no_image.jpg"). The path is relative to the data set, with
// either separator and any number of leading "./". Many paths name a folder
// the picture is not in ("./tmp/images/A_B/..." for "images/A_B/..."), so a
// path that leads to no file inside the data set is looked up by file name
// among the data set's images (any letter case); where several folders hold
// that name, the one sharing most of the path's last folders wins.

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tickets {

class DatasetPictures {
 public:
  // Indexes `dataset`/images once.
  explicit DatasetPictures(const QString& dataset);

  // Whether the field names a picture at all.
  static bool NamesPicture(const QString& image);
  // The picture's file; empty when the field names none or none is found.
  QString file(const QString& image) const;

 private:
  QString root_;
  QHash<QString, QStringList> byName_;  // lower-case file name -> files, sorted
};

// A name for the picture's copy in a content tree: the file's base name
// with everything but Latin letters, digits, '_' and '-' made '_'.
QString PictureCopyName(const QString& file);

// Whether the program shows the picture file as it is: a JPEG, PNG or WebP
// (told by content, whatever the file's name) that this Qt decodes. Then
// `bytes` holds the file and `size` the picture's size, so that an import
// copies it unchanged instead of encoding it again.
bool ReadShowablePicture(const QString& file, QByteArray* bytes, QSize* size);

}  // namespace tickets
