/*
 * Draws text, arrows, vehicles and figures with a painter supplied by the caller, and creates or
 * colour-reduces the images they live in. Vehicles and figures place their points as fractions of
 * the given box, so they stretch with it and may look distorted in unusual proportions. No state
 * is kept between calls except what stays on the painter: most vehicle views leave it without pen
 * or brush, while text, arrows and figures restore what they found. Smooth edges need
 * PrepareSmooth on the painter first. ReduceForGif belongs at the end, on a finished picture.
 */
#include "tools/drawpictures/painting.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace drawpictures {

// The fill is needed because a new QImage starts with undefined pixels.
QImage TransparentCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Works in two passes: the first makes pixels fully clear or opaque and counts the colours, the
// second replaces the rare ones and runs only when there are too many. `maxColours` must be at
// least 1. The default of 255 leaves one of the 256 palette entries for transparency.
QImage ReduceForGif(const QImage& image, int maxColours) {
  // The format without premultiplied alpha matters: a red of 200 at alpha 128 is stored as about
  // 100 when premultiplied, and forcing such a pixel opaque would darken the edge.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Alpha 127 becomes clear and 128 opaque. From here on the value 0 means transparent; opaque
      // black is 0xFF000000, so the two cannot be confused.
      line[x] = qAlpha(line[x]) < 128 ? 0u : (line[x] | 0xFF000000u);
      if (line[x]) ++counts[line[x]];
    }
  }
  if (counts.size() <= maxColours) return out;

  std::vector<std::pair<int, QRgb>> byCount;
  byCount.reserve(counts.size());
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    byCount.emplace_back(it.value(), it.key());
  // Ties are settled by colour value because the iteration order of a QHash is not fixed; the same
  // picture thus gives the same palette.
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<QRgb> kept;
  for (int i = 0; i < maxColours; ++i) kept.push_back(byCount[static_cast<size_t>(i)].second);

  // Remembers the replacement for each colour, so the search through the kept colours runs once
  // per distinct colour and not once per pixel. Kept colours map to themselves.
  QHash<QRgb, QRgb> nearest;
  for (QRgb c : kept) nearest.insert(c, c);
  auto closest = [&kept](QRgb c) {
    QRgb best = kept.front();
    int bestDistance = INT_MAX;
    for (QRgb k : kept) {
      const int dr = qRed(c) - qRed(k), dg = qGreen(c) - qGreen(k), db = qBlue(c) - qBlue(k);
      // Squared distance is enough for comparing, and its maximum, 3 * 255 * 255 = 195075, fits an
      // int. On equal distance the strict comparison keeps the earlier colour, which is the more
      // frequent one.
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = k;
      }
    }
    return best;
  };
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if (!line[x]) continue;
      auto it = nearest.find(line[x]);
      if (it == nearest.end()) it = nearest.insert(line[x], closest(line[x]));
      line[x] = it.value();
    }
  }
  return out;
}

void PrepareSmooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Sizes are rounded to whole pixels and held at 1 or more, since Qt does not accept a pixel size
// of zero or less. Qt picks a substitute where this font is not installed.
QFont BoldFont(double pixelSize) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  return font;
}

void CentredText(QPainter& p, const QRectF& box, const QString& text, double pixelSize,
                 const QColor& color) {
  QFont font = BoldFont(pixelSize);
  // Shrink a text that would not fit the box, so a long number stays whole.
  for (;;) {
    const QFontMetricsF metrics(font);
    // Only the width is checked, not the height. The size drops one pixel at a time and stops at
    // 6, so the loop ends, but a very long text can still run past the box at that size.
    if (metrics.horizontalAdvance(text) <= box.width() || font.pixelSize() <= 6) break;
    font.setPixelSize(font.pixelSize() - 1);
  }
  p.save();
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, text);
  p.restore();
}

namespace {

// `direction` must have length 1, as it scales the head. A width of 6 gives a head 13.8 long and
// 18 across, three times the shaft.
void ArrowHead(QPainter& p, QPointF base, QPointF direction, double width, const QColor& color) {
  const double length = width * 2.3;
  const double half = width * 1.5;
  const QPointF normal(-direction.y(), direction.x());
  const QPointF tip = base + direction * length;
  p.fillPath(Polygon({base + normal * half, tip, base - normal * half}), color);
}

// A zero vector has no direction; pointing right avoids a division by zero when an arrow starts
// and ends at the same point.
QPointF Unit(QPointF v) {
  const double len = std::hypot(v.x(), v.y());
  return len > 0 ? v / len : QPointF(1, 0);
}

}  // namespace

// The head is measured back from `tip`, and the shaft runs 1 unit into it so that no seam shows.
// From x = 20 to 136 at width 6 the head begins at 122.2 and the shaft ends at 123.2. The distance
// should exceed 2.3 widths, or the head reaches back behind `from`.
void Arrow(QPainter& p, QPointF from, QPointF tip, double width, const QColor& color) {
  const QPointF direction = Unit(tip - from);
  const QPointF base = tip - direction * (width * 2.3);
  p.save();
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(from, base + direction * 1.0);
  p.restore();
  ArrowHead(p, base, direction, width, color);
}

void PathArrow(QPainter& p, const QPainterPath& shaft, double width, const QColor& color) {
  p.save();
  // With a brush set, drawPath would fill the area enclosed by a curved shaft.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  p.drawPath(shaft);
  p.restore();
  // Qt measures this angle counter-clockwise, while y grows downwards on the canvas, hence the
  // minus before the sine. A path ending straight down has angle 270, which gives the direction
  // (0, 1).
  const double angle = shaft.angleAtPercent(1.0) * std::numbers::pi / 180.0;
  const QPointF direction(std::cos(angle), -std::sin(angle));
  // Here the head is added beyond the path, unlike in Arrow: at width 6 the tip lies 12.8 past the
  // end, so callers must leave room for it.
  ArrowHead(p, shaft.currentPosition() - direction * 1.0, direction, width, color);
}

// The body is filled first and the windows painted over it; the strip from 0.51 to 0.55 of the
// width stays as a pillar between them.
void CarSide(QPainter& p, const QRectF& b, const QColor& body, const QColor& window) {
  const double w = b.width(), h = b.height();
  QPainterPath shape;
  shape.moveTo(b.left(), b.top() + h * 0.75);
  shape.lineTo(b.left(), b.top() + h * 0.45);
  shape.lineTo(b.left() + w * 0.22, b.top() + h * 0.40);
  shape.lineTo(b.left() + w * 0.34, b.top() + h * 0.08);
  shape.lineTo(b.left() + w * 0.72, b.top() + h * 0.08);
  shape.lineTo(b.left() + w * 0.86, b.top() + h * 0.40);
  shape.lineTo(b.right(), b.top() + h * 0.48);
  shape.lineTo(b.right(), b.top() + h * 0.75);
  shape.closeSubpath();
  p.fillPath(shape, body);
  p.fillPath(Polygon({{b.left() + w * 0.30, b.top() + h * 0.40},
                      {b.left() + w * 0.38, b.top() + h * 0.16},
                      {b.left() + w * 0.51, b.top() + h * 0.16},
                      {b.left() + w * 0.51, b.top() + h * 0.40}}),
             window);
  p.fillPath(Polygon({{b.left() + w * 0.55, b.top() + h * 0.40},
                      {b.left() + w * 0.55, b.top() + h * 0.16},
                      {b.left() + w * 0.69, b.top() + h * 0.16},
                      {b.left() + w * 0.79, b.top() + h * 0.40}}),
             window);
  // The wheels reach below the body, which ends at 0.75 of the height: in a box 100 high they are
  // centred at 78 with radius 18 and end at 96, slightly above the bottom of the box.
  const double r = h * 0.18;
  for (double x : {b.left() + w * 0.22, b.left() + w * 0.78}) {
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QPointF(x, b.top() + h * 0.78), r, r);
    p.setBrush(window);
    p.drawEllipse(QPointF(x, b.top() + h * 0.78), r * 0.45, r * 0.45);
  }
  // The brush is cleared for the next drawPath, but the pen stays off, so a caller that wants
  // lines must set one again.
  p.setBrush(Qt::NoBrush);
}

// The parts share one colour and overlap a little, the cabin ending at 0.42 and the lower body
// starting at 0.40, so no gap opens between them when the box is scaled.
void CarFront(QPainter& p, const QRectF& b, const QColor& body) {
  const double w = b.width(), h = b.height();
  p.fillPath(Polygon({{b.left() + w * 0.18, b.top() + h * 0.42},
                      {b.left() + w * 0.28, b.top() + h * 0.10},
                      {b.left() + w * 0.72, b.top() + h * 0.10},
                      {b.left() + w * 0.82, b.top() + h * 0.42}}),
             body);
  QPainterPath lower;
  lower.addRoundedRect(QRectF(b.left(), b.top() + h * 0.40, w, h * 0.38), w * 0.08, w * 0.08);
  p.fillPath(lower, body);
  p.fillRect(QRectF(b.left() + w * 0.06, b.top() + h * 0.70, w * 0.2, h * 0.3), body);
  p.fillRect(QRectF(b.right() - w * 0.26, b.top() + h * 0.70, w * 0.2, h * 0.3), body);
}

// The load area ends at 0.66 of the width and the cab starts at 0.70, leaving a gap that separates
// them in a single-colour silhouette.
void TruckSide(QPainter& p, const QRectF& b, const QColor& body) {
  const double w = b.width(), h = b.height();
  p.fillRect(QRectF(b.left(), b.top(), w * 0.66, h * 0.72), body);
  QPainterPath cab;
  cab.moveTo(b.left() + w * 0.70, b.top() + h * 0.72);
  cab.lineTo(b.left() + w * 0.70, b.top() + h * 0.22);
  cab.lineTo(b.left() + w * 0.90, b.top() + h * 0.22);
  cab.lineTo(b.right(), b.top() + h * 0.48);
  cab.lineTo(b.right(), b.top() + h * 0.72);
  cab.closeSubpath();
  p.fillPath(cab, body);
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  // Wheels stand on the bottom of the box and reach up to 0.68 of the height, overlapping the body
  // that ends at 0.72.
  const double r = h * 0.16;
  for (double x : {b.left() + w * 0.16, b.left() + w * 0.36, b.left() + w * 0.84})
    p.drawEllipse(QPointF(x, b.bottom() - r), r, r);
  p.setBrush(Qt::NoBrush);
}

void BusSide(QPainter& p, const QRectF& b, const QColor& body, const QColor& window) {
  const double w = b.width(), h = b.height();
  QPainterPath shell;
  shell.addRoundedRect(QRectF(b.left(), b.top(), w, h * 0.80), h * 0.12, h * 0.12);
  p.fillPath(shell, body);
  const double winTop = b.top() + h * 0.12, winH = h * 0.28;
  // The fifth window ends at 0.06 + 4 * 0.15 + 0.11 = 0.77 of the width, just clear of the taller
  // pane at 0.82.
  for (int i = 0; i < 5; ++i)
    p.fillRect(QRectF(b.left() + w * (0.06 + i * 0.15), winTop, w * 0.11, winH), window);
  p.fillRect(QRectF(b.left() + w * 0.82, winTop, w * 0.13, h * 0.46), window);
  p.setPen(Qt::NoPen);
  const double r = h * 0.16;
  for (double x : {b.left() + w * 0.2, b.left() + w * 0.78}) {
    p.setBrush(body);
    p.drawEllipse(QPointF(x, b.bottom() - r), r, r);
    p.setBrush(window);
    p.drawEllipse(QPointF(x, b.bottom() - r), r * 0.45, r * 0.45);
  }
  p.setBrush(Qt::NoBrush);
}

void TramSide(QPainter& p, const QRectF& b, const QColor& body, const QColor& window) {
  const double w = b.width(), h = b.height();
  p.save();
  // The thin lines above the roof keep a width of at least 1.5 so they survive in small pictures.
  // The first starts at 0.22 of the height, where the shell begins.
  p.setPen(RoundPen(body, std::max(1.5, h * 0.05)));
  p.drawLine(QPointF(b.left() + w * 0.5, b.top() + h * 0.22),
             QPointF(b.left() + w * 0.32, b.top() + h * 0.04));
  p.drawLine(QPointF(b.left() + w * 0.32, b.top() + h * 0.04),
             QPointF(b.left() + w * 0.66, b.top()));
  p.restore();
  QPainterPath shell;
  shell.addRoundedRect(QRectF(b.left(), b.top() + h * 0.22, w, h * 0.62), h * 0.08, h * 0.08);
  p.fillPath(shell, body);
  for (int i = 0; i < 4; ++i)
    p.fillRect(QRectF(b.left() + w * (0.07 + i * 0.23), b.top() + h * 0.32, w * 0.16, h * 0.2),
               window);
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  const double r = h * 0.09;
  for (double x :
       {b.left() + w * 0.18, b.left() + w * 0.34, b.left() + w * 0.66, b.left() + w * 0.82})
    p.drawEllipse(QPointF(x, b.bottom() - r), r, r);
  p.setBrush(Qt::NoBrush);
}

// The blocks overlap slightly so that they merge into one outline; the wheels, too, start just
// above the lower edge at 0.75.
void Locomotive(QPainter& p, const QRectF& b, const QColor& body) {
  const double w = b.width(), h = b.height();
  p.fillRect(QRectF(b.left(), b.top() + h * 0.35, w * 0.7, h * 0.4), body);               // boiler
  p.fillRect(QRectF(b.left() + w * 0.66, b.top() + h * 0.10, w * 0.34, h * 0.65), body);  // cab
  p.fillRect(QRectF(b.left() + w * 0.10, b.top() + h * 0.05, w * 0.14, h * 0.32), body);  // funnel
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  const double r = h * 0.13;
  for (double x : {b.left() + w * 0.16, b.left() + w * 0.44, b.left() + w * 0.80})
    p.drawEllipse(QPointF(x, b.bottom() - r), r, r);
  p.setBrush(Qt::NoBrush);
}

void Bicycle(QPainter& p, const QRectF& b, const QColor& color) {
  const double w = b.width(), h = b.height();
  // The wheel size follows the width alone, so the box should be at least 0.44 times as high as it
  // is wide, or the wheels rise above its top.
  const double r = w * 0.22;
  const QPointF back(b.left() + r, b.bottom() - r), front(b.right() - r, b.bottom() - r);
  const QPointF crank(b.left() + w * 0.46, b.bottom() - r);
  const QPointF seat(b.left() + w * 0.38, b.top() + h * 0.30);
  const QPointF head(b.left() + w * 0.70, b.top() + h * 0.22);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(RoundPen(color, std::max(1.5, w * 0.06)));
  p.drawEllipse(back, r, r);
  p.drawEllipse(front, r, r);
  // The first line closes the rear triangle of the frame; the next two add the front triangle and
  // the fork, meeting at a point just behind `head` at seat height.
  p.drawPolyline(QList<QPointF>{back, crank, seat, back});
  p.drawPolyline(QList<QPointF>{seat, QPointF(head.x() - w * 0.02, seat.y()), crank});
  p.drawLine(QPointF(head.x() - w * 0.02, seat.y()), front);
  p.drawLine(head, QPointF(head.x() - w * 0.02, seat.y()));
  p.drawLine(QPointF(seat.x() - w * 0.08, seat.y() - h * 0.06),
             QPointF(seat.x() + w * 0.06, seat.y() - h * 0.06));
  p.drawLine(head, QPointF(head.x() + w * 0.08, head.y()));
  p.restore();
}

// The figure is sized by the height alone and the width merely centres it. The arms spread 0.2 of
// the height to each side, so a box narrower than about half its height is overrun.
void Person(QPainter& p, const QRectF& b, const QColor& color) {
  const double h = b.height();
  const double cx = b.center().x();
  const double line = std::max(1.5, h * 0.11);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QPointF(cx + h * 0.03, b.top() + h * 0.09), h * 0.09, h * 0.09);
  p.setBrush(Qt::NoBrush);
  p.setPen(RoundPen(color, line));
  const QPointF neck(cx, b.top() + h * 0.25), hip(cx - h * 0.03, b.top() + h * 0.58);
  p.drawLine(neck, hip);
  p.drawPolyline(QList<QPointF>{
      QPointF(cx - h * 0.2, b.top() + h * 0.52), QPointF(cx - h * 0.1, b.top() + h * 0.36), neck,
      QPointF(cx + h * 0.12, b.top() + h * 0.40), QPointF(cx + h * 0.2, b.top() + h * 0.52)});
  // The feet stop half a line width above the bottom because the round pen ends add that much: at
  // height 100 the line is 11 wide, the feet are at 94.5 and the ink ends at 100.
  p.drawPolyline(QList<QPointF>{QPointF(cx - h * 0.2, b.bottom() - line / 2),
                                QPointF(cx - h * 0.1, b.top() + h * 0.78), hip});
  p.drawPolyline(QList<QPointF>{hip, QPointF(cx + h * 0.08, b.top() + h * 0.78),
                                QPointF(cx + h * 0.18, b.bottom() - line / 2)});
  p.restore();
}

// Positions across follow the width while the circle radii follow the height, so the wheel stays
// round in a stretched box but shifts against the body.
void Wheelchair(QPainter& p, const QRectF& b, const QColor& color) {
  const double h = b.height(), w = b.width();
  const double line = std::max(1.5, h * 0.09);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QPointF(b.left() + w * 0.42, b.top() + h * 0.09), h * 0.09, h * 0.09);
  p.setBrush(Qt::NoBrush);
  p.setPen(RoundPen(color, line));
  p.drawEllipse(QPointF(b.left() + w * 0.42, b.top() + h * 0.70), h * 0.26, h * 0.26);
  p.drawPolyline(QList<QPointF>{QPointF(b.left() + w * 0.40, b.top() + h * 0.24),
                                QPointF(b.left() + w * 0.40, b.top() + h * 0.56),
                                QPointF(b.left() + w * 0.70, b.top() + h * 0.56),
                                QPointF(b.left() + w * 0.84, b.top() + h * 0.86)});
  p.drawLine(QPointF(b.left() + w * 0.40, b.top() + h * 0.38),
             QPointF(b.left() + w * 0.62, b.top() + h * 0.38));
  p.restore();
}

// Drawn upright around the origin and then turned clockwise about `centre`. At length 100 the
// handle runs from 50 to -35 and ends inside the head, which spans -50 to -32.
void Hammer(QPainter& p, QPointF centre, double length, double angleDegrees, const QColor& color) {
  p.save();
  p.translate(centre);
  p.rotate(angleDegrees);
  p.setPen(QPen(color, length * 0.12, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(0, length * 0.5), QPointF(0, -length * 0.35));
  p.fillRect(QRectF(-length * 0.22, -length * 0.5, length * 0.44, length * 0.18), color);
  p.restore();
}

}  // namespace drawpictures
