#include "tools/zorban-content/picturereaders.h"

#include "platform/contenterror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>

#include <map>

namespace content_tool {

namespace {

struct FormatInfo {
  QByteArray name;    // as QImageReader::supportedImageFormats() lists it
  const char* title;  // as a message names it
  const char* package;
};

// Formats a data set may use; plugin formats first, their readers are the
// ones a machine can lack.
const FormatInfo kFormats[] = {
    {"webp", "WebP", "qt6-image-formats-plugins"},
    {"tiff", "TIFF", "qt6-image-formats-plugins"},
    {"svg", "SVG", "libqt6svg6"},
    {"jpeg", "JPEG", "libqt6gui6"},
    {"gif", "GIF", "libqt6gui6"},
    {"png", "PNG", "libqt6gui6"},
    {"bmp", "BMP", "libqt6gui6"},
};

const FormatInfo* infoOf(const QByteArray& format) {
  for (const FormatInfo& info : kFormats)
    if (info.name == format) return &info;
  return nullptr;
}

bool looksLikeSvg(const QByteArray& head) {
  const QByteArray text = head.trimmed();
  const bool markup = text.startsWith("<?xml") || text.startsWith("<svg") ||
                      text.startsWith("<!DOCTYPE svg") || text.startsWith("\xEF\xBB\xBF");
  return markup && head.contains("<svg");
}

}  // namespace

QByteArray SniffPictureFormat(const QByteArray& head) {
  if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") return "webp";
  if (head.startsWith("\xFF\xD8\xFF")) return "jpeg";
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return "png";
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return "gif";
  if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
    return "tiff";
  if (head.startsWith("BM") && head.size() >= 14) return "bmp";
  if (looksLikeSvg(head)) return "svg";
  return {};
}

QString ReaderPackage(const QByteArray& format) {
  const FormatInfo* info = infoOf(format);
  return info ? QString::fromLatin1(info->package) : QString();
}

void CheckPictureReaders(const QString& folder, const QList<QByteArray>& readable) {
  const QList<QByteArray> formats =
      readable.isEmpty() ? QImageReader::supportedImageFormats() : readable;
  struct Use {
    int files = 0;
    QString example;
  };
  std::map<QByteArray, Use> unreadable;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;  // the import names it
    const QByteArray format = SniffPictureFormat(file.read(1024));
    if (format.isEmpty() || formats.contains(format)) continue;
    Use& use = unreadable[format];
    if (use.files++ == 0) use.example = QDir(folder + QStringLiteral("/..")).relativeFilePath(path);
  }
  if (unreadable.empty()) return;
  QStringList problems;
  for (const auto& [format, use] : unreadable) {
    const FormatInfo* info = infoOf(format);
#ifdef Q_OS_WIN
    // Debian's packages are no help here: the tool on Debian converts them.
    const QString remedy = QStringLiteral(
        "import the data set with zorban-content on Debian, which converts them, and copy the "
        "tree here");
#else
    const QString remedy = QStringLiteral("install the package \"%1\"").arg(info->package);
#endif
    problems << QStringLiteral(
                    "this Qt has no reader for %1 pictures, which %2 files of the data "
                    "set use (%3 is one); %4")
                    .arg(QLatin1String(info->title))
                    .arg(use.files)
                    .arg(use.example, remedy);
  }
  throw platform::ContentError(problems.join(QStringLiteral("; ")) +
                               QStringLiteral(". Nothing was written."));
}

}  // namespace content_tool
