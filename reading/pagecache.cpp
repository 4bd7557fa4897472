#include "reading/pagecache.h"

#include "platform/contentfile.h"

#include <QFileInfo>
#include <QImage>
#include <QTextDocument>

#include <algorithm>

namespace reading {

PictureCache::PictureCache(qsizetype maxBytes) : FEntries(maxBytes) {}

QPixmap PictureCache::picture(const QString& path) {
  const QFileInfo info(path);
  const QDateTime modified = info.lastModified();
  const qint64 size = info.size();
  if (const Entry* entry = FEntries.object(path);
      entry && entry->modified == modified && entry->size == size)
    return entry->picture;
  FEntries.remove(path);
  // Only a regular file of bounded size: a FIFO would block the read.
  const QPixmap picture = QPixmap::fromImage(platform::ReadContentPicture(path));
  if (picture.isNull()) return {};
  const qsizetype cost =
      std::max<qsizetype>(1, qsizetype{picture.width()} * picture.height() * picture.depth() / 8);
  FEntries.insert(path, new Entry{modified, size, picture}, cost);
  return picture;
}

QPixmap RefusedPicture() {
  // Kept as an image: a pixmap may not outlive the application.
  static const QImage refused = [] {
    QImage mark(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    if (mark.isNull()) {
      mark = QImage(1, 1, QImage::Format_ARGB32);
      mark.fill(Qt::transparent);
    }
    return mark;
  }();
  return QPixmap::fromImage(refused);
}

namespace {

std::weak_ptr<PictureCache>& SharedPictures() {
  static std::weak_ptr<PictureCache> shared;
  return shared;
}

}  // namespace

std::shared_ptr<PictureCache> ReaderPictures() {
  std::shared_ptr<PictureCache> cache = SharedPictures().lock();
  if (cache) return cache;
  // Not make_shared: the watching weak pointer would keep the cache's
  // memory after the last view has gone.
  cache.reset(new PictureCache(kReaderPictureBytes));
  SharedPictures() = cache;
  return cache;
}

int ReaderPicturesKept() {
  const std::shared_ptr<PictureCache> cache = SharedPictures().lock();
  return cache ? cache->count() : 0;
}

KeptPages::~KeptPages() {
  for (Page& page : FPages) delete page.document;
}

KeptPages::Stamp KeptPages::StampOf(const QString& path) {
  const QFileInfo info(path);
  return {path, info.lastModified(), info.size()};
}

QTextDocument* KeptPages::find(const QString& path, const QByteArray& bytes) {
  const auto page = std::find_if(FPages.begin(), FPages.end(), [&](const Page& kept) {
    return kept.path == path && kept.bytes == bytes;
  });
  if (page == FPages.end()) return nullptr;
  // A picture replaced on disk: the page is built anew.
  for (const Stamp& picture : page->pictures)
    if (!(StampOf(picture.path) == picture)) {
      drop(page);
      return nullptr;
    }
  return page->document;
}

void KeptPages::notePicture(const QTextDocument* document, const QString& path) {
  for (Page& page : FPages)
    if (page.document == document) page.pictures.push_back(StampOf(path));
}

void KeptPages::drop(std::deque<Page>::iterator page) {
  // Never the document on show: its view has let it go before asking.
  delete page->document;
  FPages.erase(page);
}

QTextDocument* KeptPages::add(const QString& path, const QByteArray& bytes,
                              const QTextDocument* shown) {
  auto* document = new QTextDocument(FOwner);
  FPages.push_back({path, bytes, document});
  while (static_cast<int>(FPages.size()) > FMaxPages) {
    const auto oldest =
        std::find_if(FPages.begin(), FPages.end(), [shown, document](const Page& page) {
          return page.document != shown && page.document != document;
        });
    if (oldest == FPages.end()) break;
    drop(oldest);
  }
  return document;
}

bool KeptPages::contains(const QTextDocument* document) const {
  return std::any_of(FPages.begin(), FPages.end(),
                     [document](const Page& page) { return page.document == document; });
}

}  // namespace reading
