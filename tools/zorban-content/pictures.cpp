#include "tools/zorban-content/pictures.h"

#include "platform/contentfile.h"
#include "platform/filemodes.h"
#include "platform/gifwriter.h"
#include "tickets/datasetpictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#ifdef ZORBAN_HAVE_SVG
#include <QSvgRenderer>
#endif

#include <algorithm>
#include <atomic>
#include <mutex>

namespace content_tool {

QSize FitInto(const QSize& size, const QSize& box, bool enlarge) {
  if (size.isEmpty()) return box;
  if (!enlarge && size.width() <= box.width() && size.height() <= box.height()) return size;
  const QSize fitted = size.scaled(box, Qt::KeepAspectRatio);
  return QSize(std::max(1, fitted.width()), std::max(1, fitted.height()));
}

QImage LoadPicture(const QString& path, const QSize& box, bool enlarge, QString* error) {
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return QImage();
  };
  platform::ContentFile input = platform::ReadContentFile(path);
  using Status = platform::ContentFile::Status;
  if (input.status == Status::Missing) return fail(QStringLiteral("no such file"));
  if (input.status == Status::NotRegular) return fail(QStringLiteral("not a regular file"));
  if (input.status == Status::TooLarge)
    return fail(QStringLiteral("larger than %1 bytes").arg(platform::kMaxContentFileBytes));
  if (!input.read()) return fail(input.error);
  QByteArray bytes = std::move(input.bytes);
  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
#ifndef ZORBAN_HAVE_SVG
    // The Windows build has no Qt SVG: such pictures are converted on Linux.
    return fail(
        QStringLiteral("an SVG picture, which this build cannot draw: convert it with "
                       "zorban-content on Linux"));
#else
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) return fail(QStringLiteral("not a readable SVG picture"));
    QSizeF natural = renderer.viewBoxF().size();
    if (natural.isEmpty()) natural = renderer.defaultSize();
    const QSize size = FitInto(natural.toSize().isEmpty() ? box : natural.toSize(), box, true);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
#endif
  }
  if (tickets::IsJpegCutShort(bytes)) return fail(tickets::kCutShort);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize natural = reader.size();
  const QSize size = FitInto(natural, box, enlarge);
  // Scaling while decoding is much quicker for large photographs.
  if (natural.isValid() && size != natural && size.width() < natural.width())
    reader.setScaledSize(size);
  QImage image = reader.read();
  if (image.isNull()) return fail(reader.errorString());
  if (image.size() != size && !size.isEmpty())
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

namespace {

// A colour histogram at five bits per channel.
constexpr int kBins = 32 * 32 * 32;

struct Bin {
  quint64 count = 0;
  quint64 red = 0, green = 0, blue = 0;  // sums of the exact colours
};

int binOf(QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); }
int channelOf(int bin, int axis) { return (bin >> (10 - 5 * axis)) & 31; }

struct Box {
  std::vector<int> bins;
  quint64 count = 0;
  int longest = 0;  // axis of the widest range
  int range = 0;
};

void measure(Box& box, const std::vector<Bin>& histogram) {
  int lo[3] = {31, 31, 31};
  int hi[3] = {0, 0, 0};
  box.count = 0;
  for (int bin : box.bins) {
    box.count += histogram[static_cast<size_t>(bin)].count;
    for (int axis = 0; axis < 3; ++axis) {
      lo[axis] = std::min(lo[axis], channelOf(bin, axis));
      hi[axis] = std::max(hi[axis], channelOf(bin, axis));
    }
  }
  box.range = -1;
  for (int axis = 0; axis < 3; ++axis)
    if (hi[axis] - lo[axis] > box.range) {
      box.range = hi[axis] - lo[axis];
      box.longest = axis;
    }
}

}  // namespace

QImage ReduceColours(const QImage& source, int colours) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width();
  const int height = image.height();
  // Exact colours first: most drawn pictures have few.
  QHash<QRgb, int> exact;
  bool few = true;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      line[x] = qAlpha(line[x]) < 128 ? 0u : (line[x] | 0xFF000000u);
      if (few && line[x] != 0u) {
        exact.insert(line[x], 0);
        if (exact.size() > colours) few = false;
      }
    }
  }
  if (few) return image;

  std::vector<Bin> histogram(kBins);
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (line[x] == 0u) continue;
      Bin& bin = histogram[static_cast<size_t>(binOf(line[x]))];
      ++bin.count;
      bin.red += qRed(line[x]);
      bin.green += qGreen(line[x]);
      bin.blue += qBlue(line[x]);
    }
  }
  std::vector<Box> boxes(1);
  for (int bin = 0; bin < kBins; ++bin)
    if (histogram[static_cast<size_t>(bin)].count > 0) boxes[0].bins.push_back(bin);
  measure(boxes[0], histogram);
  while (static_cast<int>(boxes.size()) < colours) {
    // Split the box with the most pixels among those that can be split.
    int chosen = -1;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].bins.size() > 1 && boxes[i].range > 0 &&
          (chosen < 0 || boxes[i].count * static_cast<quint64>(boxes[i].range) >
                             boxes[static_cast<size_t>(chosen)].count *
                                 static_cast<quint64>(boxes[static_cast<size_t>(chosen)].range)))
        chosen = static_cast<int>(i);
    if (chosen < 0) break;
    Box& box = boxes[static_cast<size_t>(chosen)];
    const int axis = box.longest;
    std::sort(box.bins.begin(), box.bins.end(),
              [axis](int a, int b) { return channelOf(a, axis) < channelOf(b, axis); });
    quint64 half = 0;
    size_t cut = 0;
    while (cut + 1 < box.bins.size() &&
           half + histogram[static_cast<size_t>(box.bins[cut])].count <= box.count / 2)
      half += histogram[static_cast<size_t>(box.bins[cut++])].count;
    if (cut == 0) cut = 1;
    Box upper;
    upper.bins.assign(box.bins.begin() + static_cast<std::ptrdiff_t>(cut), box.bins.end());
    box.bins.resize(cut);
    measure(box, histogram);
    measure(upper, histogram);
    boxes.push_back(std::move(upper));
  }
  std::vector<QRgb> colourOfBin(kBins, 0u);
  for (const Box& box : boxes) {
    quint64 r = 0, g = 0, b = 0, n = 0;
    for (int bin : box.bins) {
      const Bin& h = histogram[static_cast<size_t>(bin)];
      r += h.red;
      g += h.green;
      b += h.blue;
      n += h.count;
    }
    const QRgb colour =
        qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
    for (int bin : box.bins) colourOfBin[static_cast<size_t>(bin)] = colour;
  }
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      if (line[x] != 0u) line[x] = colourOfBin[static_cast<size_t>(binOf(line[x]))];
  }
  return image;
}

namespace {

// Copies the job's picture unchanged when it may be kept; false when it
// must be converted.
bool keepShowable(PictureJob& job, tickets::ShowablePictures& showable) {
  if (!job.keepShowable) return false;
  const auto picture = showable.read(job.source);
  if (!picture->showable || FitInto(picture->size, job.box, job.enlarge) != picture->size)
    return false;
  const QByteArray& bytes = picture->bytes;
  const QString suffix = QFileInfo(job.source).suffix().toLower();
  const QFileInfo gif(job.target);
  job.target = gif.path() + '/' + gif.completeBaseName() + '.' +
               (suffix.isEmpty() ? QStringLiteral("jpg") : suffix);
  QSaveFile file(job.target);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    job.error = file.errorString();
  return true;
}

void makeReadableByAll(const QString& file) {
  // Readable by every learner of the installation, as the other files of
  // the tree.
  QFile::setPermissions(file,
                        platform::NewFileMode(QFileInfo(file).absolutePath(),
                                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

}  // namespace

void ConvertPictures(std::vector<PictureJob>& jobs, tickets::ShowablePictures& showable,
                     int threads, const std::function<void(int)>& progress) {
  std::atomic<int> finished{0};
  std::mutex reporting;
  tickets::RunOnThreads(static_cast<int>(jobs.size()), threads, [&](int i) {
    PictureJob& job = jobs[static_cast<size_t>(i)];
    QString error;
    if (keepShowable(job, showable)) {
      job.done = job.error.isEmpty();
    } else if (const QImage image = LoadPicture(job.source, job.box, job.enlarge, &error);
               image.isNull()) {
      job.error = error;
    } else if (!platform::WriteGif(job.target, ReduceColours(image), &error)) {
      job.error = error;
    } else {
      job.done = true;
    }
    if (job.done) makeReadableByAll(job.target);
    const int count = ++finished;
    if (progress) {
      std::lock_guard<std::mutex> lock(reporting);
      progress(count);
    }
  });
}

}  // namespace content_tool
