#include "tickets/datasetpictures.h"

#include "platform/contentfile.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tickets {

namespace {

// The path with '/' only and without its leading "./".
QString Normalized(const QString& image) {
  QString path = image.trimmed();
  path.replace('\\', '/');
  while (path.startsWith(QLatin1String("./"))) path = path.mid(2);
  return path;
}

// How many of the last folders two paths share, file names aside.
int SharedTail(const QString& a, const QString& b) {
  const QStringList left = a.toLower().split('/', Qt::SkipEmptyParts);
  const QStringList right = b.toLower().split('/', Qt::SkipEmptyParts);
  int shared = 0;
  for (qsizetype i = left.size() - 2, j = right.size() - 2; i >= 0 && j >= 0; --i, --j, ++shared)
    if (left[i] != right[j]) break;
  return shared;
}

}  // namespace

DatasetPictures::DatasetPictures(const QString& dataset) : root_(QDir(dataset).absolutePath()) {
  QDirIterator it(root_ + QStringLiteral("/images"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    byName_[QFileInfo(path).fileName().toLower()].append(path);
  }
  for (QStringList& files : byName_) files.sort();
}

bool DatasetPictures::NamesPicture(const QString& image) {
  const QString path = Normalized(image);
  return !path.isEmpty() && !path.contains(QLatin1String("no_image"), Qt::CaseInsensitive);
}

QString DatasetPictures::file(const QString& image) const {
  if (!NamesPicture(image)) return {};
  const QString relative = Normalized(image);
  const QString direct = QDir::cleanPath(root_ + '/' + relative);
  if (direct.startsWith(root_ + '/') && QFileInfo(direct).isFile()) return direct;
  const QStringList candidates = byName_.value(QFileInfo(relative).fileName().toLower());
  const auto best = std::max_element(candidates.begin(), candidates.end(),
                                     [&](const QString& a, const QString& b) {
                                       return SharedTail(a.mid(root_.size()), relative) <
                                              SharedTail(b.mid(root_.size()), relative);
                                     });
  return best == candidates.end() ? QString() : *best;
}

QString PictureCopyName(const QString& file) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
  return QFileInfo(file).completeBaseName().replace(unsafe, QStringLiteral("_"));
}

bool IsJpegCutShort(const QByteArray& bytes) {
  if (!bytes.startsWith("\xFF\xD8\xFF")) return false;
  const auto byte = [&bytes](qsizetype at) { return static_cast<uchar>(bytes.at(at)); };
  // The segments before the picture data, each with its length (an Exif
  // thumbnail inside one has markers of its own), up to the scan.
  qsizetype at = 2;
  while (at + 4 <= bytes.size()) {
    if (byte(at) != 0xFF) return true;
    const uchar marker = byte(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    const qsizetype length = (byte(at + 2) << 8) | byte(at + 3);
    at += 2 + length;
    if (marker == 0xDA) return bytes.indexOf("\xFF\xD9", at) < 0;
  }
  return true;
}

bool ReadShowablePicture(const QString& file, QByteArray* bytes, QSize* size) {
  static const QList<QByteArray> kShownAsIs = {"jpeg", "png", "webp"};
  // Only a regular file of bounded size: a FIFO would block the read.
  platform::ContentFile input = platform::ReadContentFile(file);
  if (!input.read()) return false;
  QByteArray data = std::move(input.bytes);
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!kShownAsIs.contains(reader.format()) || IsJpegCutShort(data)) return false;
  // Decoded in full, so that a damaged picture is never kept.
  const QImage image = reader.read();
  if (image.isNull()) return false;
  *size = image.size();
  *bytes = std::move(data);
  return true;
}

std::shared_ptr<const ShowablePictures::Picture> ShowablePictures::read(const QString& file) {
  std::promise<std::shared_ptr<const Picture>> promise;
  std::shared_future<std::shared_ptr<const Picture>> result;
  bool mine = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto known = pictures_.constFind(file);
    mine = known == pictures_.constEnd();
    result = mine ? pictures_.insert(file, promise.get_future().share()).value() : *known;
  }
  if (mine) {
    auto picture = std::make_shared<Picture>();
    picture->showable = ReadShowablePicture(file, &picture->bytes, &picture->size);
    promise.set_value(std::move(picture));
  }
  return result.get();
}

void RunOnThreads(int count, int threads, const std::function<void(int)>& work) {
  if (threads <= 0) threads = std::max(1, QThread::idealThreadCount());
  threads = std::min(threads, count);
  std::atomic<int> next{0};
  std::mutex failing;
  int failedAt = count;  // the first index that threw, as a serial run would stop there
  std::exception_ptr failure;
  auto drain = [&] {
    for (int i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failing);
        if (i < failedAt) {
          failedAt = i;
          failure = std::current_exception();
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(drain);
  drain();
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tickets
