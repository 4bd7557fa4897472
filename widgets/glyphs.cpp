#include "widgets/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

struct Glyph {
  int number;
  QColor color;
  const char* symbol;
};

// One colour and symbol per button: account, documents, drills, tests, other.
const Glyph kGlyphs[] = {
    {7, QColor(0, 128, 0), "+"},    {5, QColor(0, 96, 192), "→"},  {3, QColor(128, 0, 0), "П"},
    {1, QColor(200, 0, 0), "△"},    {17, QColor(200, 0, 0), "?"},  {12, QColor(200, 0, 0), "↓"},
    {8, QColor(60, 60, 60), "═"},   {11, QColor(60, 60, 60), "?"}, {13, QColor(60, 60, 60), "↓"},
    {9, QColor(120, 80, 0), "⚙"},   {18, QColor(120, 80, 0), "?"}, {20, QColor(220, 0, 60), "✚"},
    {16, QColor(160, 0, 160), "⚑"}, {19, QColor(0, 0, 160), "Э"},  {10, QColor(0, 100, 100), "Д"},
    {6, QColor(0, 120, 200), "i"},  {2, QColor(90, 90, 160), "A"}, {15, QColor(100, 100, 100), "□"},
    {4, QColor(160, 0, 0), "×"},    {14, QColor(80, 80, 80), "≡"},
};

QPixmap drawGlyph(const QColor& color, const QString& symbol, bool enabled) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor face = enabled ? color : QColor(170, 170, 170);
  painter.setBrush(face);
  painter.setPen(face.darker(150));
  painter.drawRoundedRect(QRectF(1, 1, 18, 18), 4, 4);
  QFont font = painter.font();
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, symbol);
  return pixmap;
}

}  // namespace

QIcon ButtonGlyph(int buttonNumber) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.number != buttonNumber) continue;
    QIcon icon;
    const QString symbol = QString::fromUtf8(glyph.symbol);
    icon.addPixmap(drawGlyph(glyph.color, symbol, true), QIcon::Normal);
    icon.addPixmap(drawGlyph(glyph.color, symbol, false), QIcon::Disabled);
    return icon;
  }
  return {};
}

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
