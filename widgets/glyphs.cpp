#include "widgets/glyphs.h"

#include "widgets/glyphpainting.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A drawing at 1x and 2x, and its greyed form for a disabled button.
QImage Render(bool (*paint)(QPainter&, int), int number, int scale) {
  const int side = glyphs::kGrid * scale;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(scale, scale);
  const bool drawn = paint(painter, number);
  painter.end();
  if (!drawn) return {};
  image.setDevicePixelRatio(scale);
  return image;
}

QImage Greyed(QImage image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(line[x]);
      // Light grey, half as opaque: present but plainly out of use.
      const int grey = (qGray(line[x]) + 2 * alpha) / 3;
      line[x] = qRgba(grey * 2 / 3 + alpha / 3, grey * 2 / 3 + alpha / 3, grey * 2 / 3 + alpha / 3,
                      alpha / 2);
    }
  }
  return image;
}

QIcon Icon(bool (*paint)(QPainter&, int), int number) {
  QIcon icon;
  for (int scale : {1, 2}) {
    const QImage image = Render(paint, number, scale);
    if (image.isNull()) return {};
    icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(Greyed(image)), QIcon::Disabled);
  }
  return icon;
}

}  // namespace

QIcon ButtonGlyph(int buttonNumber) { return Icon(glyphs::PaintBarGlyph, buttonNumber); }

QIcon ReaderGlyph(int buttonNumber) { return Icon(glyphs::PaintReaderGlyph, buttonNumber); }

QIcon WindowIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // A warning-sign triangle with the letter З.
  QPainterPath triangle;
  triangle.moveTo(16, 2);
  triangle.lineTo(30, 29);
  triangle.lineTo(2, 29);
  triangle.closeSubpath();
  painter.setPen(QPen(QColor(200, 0, 0), 3));
  painter.setBrush(Qt::white);
  painter.drawPath(triangle);
  QFont font = painter.font();
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 10, 32, 20), Qt::AlignCenter, QStringLiteral("З"));
  return QIcon(pixmap);
}
