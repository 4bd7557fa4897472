#include "platform/gifwriter.h"

#include "platform/filemodes.h"

#include <QFile>
#include <QFileInfo>

#include <gif_lib.h>

#include <vector>

namespace platform {
namespace {

struct IndexedFrame {
  QImage pixels;  // Format_Indexed8
  int transparentIndex = -1;
};

// Reduces the picture to at most 255 colours, keeping one palette entry for
// the fully transparent pixels.
IndexedFrame toIndexed(const QImage& source) {
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  QImage opaque = argb.convertToFormat(QImage::Format_RGB32);
  bool hasTransparency = false;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) hasTransparency |= qAlpha(line[x]) < 128;
  }
  IndexedFrame frame;
  frame.pixels =
      opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  if (!hasTransparency) return frame;

  QList<QRgb> table = frame.pixels.colorTable();
  if (table.size() >= 256) {
    table.resize(255);
    frame.pixels = opaque.convertToFormat(QImage::Format_Indexed8, table,
                                          Qt::ThresholdDither | Qt::AvoidDither);
  }
  frame.transparentIndex = static_cast<int>(table.size());
  table.append(qRgb(255, 255, 255));
  frame.pixels.setColorTable(table);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* indexes = frame.pixels.scanLine(y);
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) < 128) indexes[x] = static_cast<uchar>(frame.transparentIndex);
  }
  return frame;
}

ColorMapObject* makeColorMap(const QImage& indexed) {
  std::vector<GifColorType> colors(256, GifColorType{0, 0, 0});
  const QList<QRgb> table = indexed.colorTable();
  for (int i = 0; i < table.size() && i < 256; ++i)
    colors[static_cast<size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])),
                                      static_cast<GifByteType>(qGreen(table[i])),
                                      static_cast<GifByteType>(qBlue(table[i]))};
  return GifMakeMapObject(256, colors.data());
}

bool fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

bool putLoopExtension(GifFileType* gif) {
  static const GifByteType netscape[] = "NETSCAPE2.0";
  const GifByteType loopForever[] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, netscape) == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, loopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool putFrame(GifFileType* gif, const IndexedFrame& frame, int delay) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_BACKGROUND;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor =
      frame.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : frame.transparentIndex;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return false;

  ColorMapObject* map = makeColorMap(frame.pixels);
  const int width = frame.pixels.width();
  const int height = frame.pixels.height();
  const bool described = EGifPutImageDesc(gif, 0, 0, width, height, false, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!described) return false;
  for (int y = 0; y < height; ++y) {
    auto* line = const_cast<GifPixelType*>(frame.pixels.constScanLine(y));
    if (EGifPutLine(gif, line, width) != GIF_OK) return false;
  }
  return true;
}

bool writeFrames(const QString& path, const QList<QImage>& images, int delay, QString* error) {
  if (images.isEmpty() || images.first().isNull()) return fail(error, "no picture to write");
  std::vector<IndexedFrame> frames;
  for (const QImage& image : images) frames.push_back(toIndexed(image));

  const QString temporary = path + ".part";
  int code = 0;
  GifFileType* gif = EGifOpenFileName(QFile::encodeName(temporary).constData(), false, &code);
  if (!gif)
    return fail(error, QString("cannot create %1: %2").arg(temporary, GifErrorString(code)));
  EGifSetGifVersion(gif, true);
  const QSize size = frames.front().pixels.size();
  bool ok = EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, nullptr) == GIF_OK;
  if (ok && frames.size() > 1) ok = putLoopExtension(gif);
  for (const IndexedFrame& frame : frames) {
    if (!ok) break;
    ok = putFrame(gif, frame, delay);
  }
  if (EGifCloseFile(gif, &code) != GIF_OK) ok = false;
  if (!ok) {
    QFile::remove(temporary);
    return fail(error, QString("cannot write %1: %2").arg(path, GifErrorString(code)));
  }
  QFile::remove(path);
  if (!QFile::rename(temporary, path)) return fail(error, "cannot replace " + path);
  QFile::setPermissions(path, NewFileMode(QFileInfo(path).absolutePath(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
  return true;
}

}  // namespace

bool WriteGif(const QString& path, const QImage& image, QString* error) {
  return writeFrames(path, {image}, 0, error);
}

bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, int delayCentiseconds,
                      QString* error) {
  return writeFrames(path, frames, delayCentiseconds, error);
}

}  // namespace platform
