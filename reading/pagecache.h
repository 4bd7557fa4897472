#pragma once
// What the reader keeps of the pages it has shown, so that a page shown
// again (back, forward, or the same chapter chosen again) costs neither the
// decoding of its pictures nor the building of its document:
// - PictureCache: decoded pictures, bounded in bytes, keyed by the file's
//   path, modification time and size, so a picture replaced on disk is read
//   anew;
// - KeptPages: the documents of the last few pages, each with the bytes it
//   was built from; a page is reused only while its file still holds
//   exactly those bytes and none of its pictures has changed on disk.

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QPixmap>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QObject;
class QTextDocument;

namespace reading {

class PictureCache {
 public:
  explicit PictureCache(qsizetype maxBytes);

  // The picture of the file, from the cache or decoded now; null when the
  // file cannot be read as a picture. A picture larger than the whole cache
  // is decoded but not kept.
  QPixmap picture(const QString& path);

  qsizetype bytes() const { return FEntries.totalCost(); }
  qsizetype maxBytes() const { return FEntries.maxCost(); }
  int count() const { return static_cast<int>(FEntries.count()); }
  void clear() { FEntries.clear(); }

 private:
  struct Entry {
    QDateTime modified;
    qint64 size = 0;
    QPixmap picture;
  };
  QCache<QString, Entry> FEntries;
};

// The cache the page views that keep their pages share: made for the first
// of them and gone with the last, so no decoded picture outlives the
// windows that show them. Views that keep no pages never hold it.
inline constexpr qsizetype kReaderPictureBytes = 8 * 1024 * 1024;
std::shared_ptr<PictureCache> ReaderPictures();
// The pictures the shared cache holds now; 0 when no view holds it.
int ReaderPicturesKept();

// What a page shows for a picture it may not or cannot show: the mark Qt
// draws for a missing picture. Never null, so Qt takes it as final.
QPixmap RefusedPicture();

class KeptPages {
 public:
  // The documents belong to `owner` (their resources load through it).
  KeptPages(QObject* owner, int maxPages) : FOwner(owner), FMaxPages(maxPages) {}
  ~KeptPages();
  KeptPages(const KeptPages&) = delete;
  KeptPages& operator=(const KeptPages&) = delete;

  // The kept document of the page at `path` built from `bytes`, or null
  // (and the page dropped) when one of its pictures has changed on disk.
  QTextDocument* find(const QString& path, const QByteArray& bytes);
  // Keeps a new, empty document for the page and returns it; the oldest
  // page is dropped when more than the limit are kept, but never `shown`.
  // The caller never asks while a kept document is on show, except as
  // `shown`.
  QTextDocument* add(const QString& path, const QByteArray& bytes, const QTextDocument* shown);
  bool contains(const QTextDocument* document) const;
  int count() const { return static_cast<int>(FPages.size()); }
  // Notes a picture file the kept `document` has loaded.
  void notePicture(const QTextDocument* document, const QString& path);

 private:
  struct Stamp {
    QString path;
    QDateTime modified;
    qint64 size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const QString& path);
  struct Page {
    QString path;
    QByteArray bytes;
    QTextDocument* document = nullptr;
    std::vector<Stamp> pictures{};
  };
  void drop(std::deque<Page>::iterator page);
  QObject* FOwner;
  int FMaxPages;
  std::deque<Page> FPages;  // oldest first
};

}  // namespace reading
