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

#include <functional>
#include <future>
#include <memory>
#include <mutex>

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

// Whether the bytes are a JPEG picture cut short: Qt decodes one, the
// missing part grey, with a warning only; a JPEG ends with its end marker
// after the picture data. Readers of the other formats fail on their own.
bool IsJpegCutShort(const QByteArray& bytes);
inline const QString kCutShort = QStringLiteral("the JPEG picture is cut short (no end marker)");

// Whether the program shows the picture file as it is: a JPEG, PNG or WebP
// (told by content, whatever the file's name) that this Qt decodes. Then
// `bytes` holds the file and `size` the picture's size, so that an import
// copies it unchanged instead of encoding it again.
bool ReadShowablePicture(const QString& file, QByteArray* bytes, QSize* size);

// ReadShowablePicture once per file for every import that shares this
// object, from any number of threads: a picture both the question pages
// and the tickets use is read and decoded once. A second caller asking for
// a file being decoded waits for that result.
class ShowablePictures {
 public:
  struct Picture {
    bool showable = false;
    QByteArray bytes;  // the file, when showable
    QSize size;
  };
  std::shared_ptr<const Picture> read(const QString& file);

 private:
  std::mutex mutex_;
  QHash<QString, std::shared_future<std::shared_ptr<const Picture>>> pictures_;
};

// Runs work(0) .. work(count - 1) on up to `threads` threads (0: one for
// each core), each index once, and returns when all are done. The work of
// an index touches only what belongs to that index. When work throws, the
// exception of the lowest such index is thrown again once all have stopped.
void RunOnThreads(int count, int threads, const std::function<void(int)>& work);

}  // namespace tickets
