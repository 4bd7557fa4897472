// Road-marking pictures, 160 x 80. Horizontal markings (group 01) are shown
// on a piece of road seen from above, traffic running from left to right;
// vertical markings (group 02) on the road structure that carries them.

#include "tools/drawpictures/painting.h"
#include "tools/drawpictures/pictures.h"

#include <QHash>

namespace drawpictures {
namespace {

using Art = void (*)(QPainter&);

const QColor kAsphalt(92, 96, 102);
const QColor kPaint(245, 245, 240);
const QColor kYellowPaint(240, 190, 0);
const QColor kShoulder(150, 130, 95);
const QColor kKerb(190, 190, 185);
const QColor kSky(214, 226, 236);
const QColor kConcrete(175, 172, 165);
constexpr double W = kMarkingWidth;
constexpr double H = kMarkingHeight;

// Fills the whole canvas, so it has to run before the other strokes of a picture; anything painted
// earlier is lost.
void Road(QPainter& p) { p.fillRect(QRectF(0, 0, W, H), kAsphalt); }

// `y` is the middle of the line, not its top edge: y = 40 with thickness 4 covers 38 to 42.
void Solid(QPainter& p, double y, double thickness = 4, const QColor& c = kPaint) {
  p.fillRect(QRectF(0, y - thickness / 2, W, thickness), c);
}

// `dash + gap` must be above zero or the loop does not end. With dash 14, gap 34 and the default
// start the dashes begin at 6, 54, 102 and 150; the last one would end at 164 and is cut off by
// the edge of the image.
void Dashed(QPainter& p, double y, double dash, double gap, double thickness = 4,
            const QColor& c = kPaint, double start = 6) {
  for (double x = start; x < W; x += dash + gap)
    p.fillRect(QRectF(x, y - thickness / 2, dash, thickness), c);
}

// Goes between Road and the edge line. With y = 64 it takes the lowest 16 pixels.
void ShoulderBelow(QPainter& p, double y, const QColor& c) {
  p.fillRect(QRectF(0, y, W, H - y), c);
}

// A structure with black and white stripes at `angle` degrees, clipped to `area`.
void StripedArea(QPainter& p, const QPainterPath& area, double stripe, double angle) {
  // The clip and the rotation last until the matching restore. The white ground is filled before
  // the translation because `area` is in canvas coordinates.
  p.save();
  p.setClipPath(area);
  p.fillPath(area, kWhite);
  p.translate(area.boundingRect().center());
  p.rotate(angle);
  // Stripes are laid out around the centre of the area and reach 200 units each way, more than
  // half the canvas diagonal (about 89), so no angle leaves a bare corner. `stripe` must be
  // positive. At angle 0 the stripes stand upright; a positive angle turns them clockwise, so
  // their tops lean right.
  for (double x = -200; x < 200; x += 2 * stripe) p.fillRect(QRectF(x, -200, stripe, 400), kBlack);
  p.restore();
  // The outline waits until the clip is gone, which would otherwise cut away the outer half of the
  // pen. The painter must have no brush set here, or drawPath would fill over the stripes.
  p.save();
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.drawPath(area);
  p.restore();
}

QPainterPath Rect(const QRectF& r) {
  QPainterPath path;
  path.addRect(r);
  return path;
}

// The road strip starts at y = 68, and the piers, posts and rail supports drawn on this backdrop
// end there; keep the two in step when changing either.
void Backdrop(QPainter& p) {
  p.fillRect(QRectF(0, 0, W, H), kSky);
  p.fillRect(QRectF(0, H - 12, W, 12), kAsphalt);
}

// The face of a bridge pier or a tunnel wall, its stripes at `angle` degrees.
void StripedFace(QPainter& p, double angle) {
  Backdrop(p);
  StripedArea(p, Rect(QRectF(56, 4, 48, 64)), 8, angle);
}

// A rail on three posts, striped `stripe` wide at `angle` degrees.
void StripedRail(QPainter& p, double stripe, double angle) {
  Backdrop(p);
  StripedArea(p, Rect(QRectF(6, 30, 148, 16)), stripe, angle);
  for (double x : {20.0, 80.0, 140.0}) p.fillRect(QRectF(x - 2, 46, 4, 22), QColor(90, 90, 90));
}

// The table is built once, on the first call, and serves both the lookup and the drawing, so the
// two cannot disagree about which codes have artwork. The lambdas capture nothing, which is what
// lets them convert to the plain function pointer Art.
const QHash<QString, Art>& Artwork() {
  static const QHash<QString, Art> art = {
      {"010100",
       [](QPainter& p) {
         Road(p);
         Solid(p, 40);
       }},
      {"010201",
       [](QPainter& p) {
         Road(p);
         ShoulderBelow(p, 64, kShoulder);
         Solid(p, 58);
         Dashed(p, 20, 14, 34);
       }},
      {"010300",
       [](QPainter& p) {
         Road(p);
         Solid(p, 35);
         Solid(p, 45);
       }},
      {"010400",
       [](QPainter& p) {
         Road(p);
         ShoulderBelow(p, 66, kKerb);
         Solid(p, 61, 4, kYellowPaint);
       }},
      {"010500",
       [](QPainter& p) {
         Road(p);
         Dashed(p, 40, 14, 34);
       }},
      {"010600",
       [](QPainter& p) {
         Road(p);
         Dashed(p, 40, 38, 12);
       }},
      {"010700",
       [](QPainter& p) {
         Road(p);
         Dashed(p, 40, 10, 10);
       }},
      {"010800",
       [](QPainter& p) {
         Road(p);
         ShoulderBelow(p, 72, kShoulder);
         Solid(p, 68, 3);
         Dashed(p, 40, 12, 10, 8);
       }},
      {"011100",
       [](QPainter& p) {
         Road(p);
         Solid(p, 35);
         Dashed(p, 45, 14, 34);
       }},
      {"011200",
       [](QPainter& p) {
         Road(p);
         // The dashes run across the full width, so the order matters: those starting at 108 and
         // 142 are covered by the asphalt from x = 92 on, and the bar is painted on top last.
         Dashed(p, 40, 14, 20);
         p.fillRect(QRectF(92, 0, W - 92, H), kAsphalt);  // the crossing road beyond the line
         p.fillRect(QRectF(96, 0, 8, H), kPaint);
       }},
      {"011300",
       [](QPainter& p) {
         Road(p);
         // The condition admits only whole triangles: y = 4, 20, 36, 52 and 68, the last ending
         // exactly at 80. Their points face left, towards the arriving traffic.
         for (double y = 4; y + 12 <= H; y += 16)
           p.fillPath(Polygon({{86, y + 6}, {104, y}, {104, y + 12}}), kPaint);
       }},
      {"011401",
       [](QPainter& p) {
         Road(p);
         // Gives six bars at y = 3 to 63; a seventh at 75 would end at 81, past the canvas.
         for (double y = 3; y + 6 <= H; y += 12) p.fillRect(QRectF(58, y, 44, 6), kPaint);
       }},
      {"011601",
       [](QPainter& p) {
         Road(p);
         Solid(p, 40, 3);
         QPainterPath island;
         // A quadratic curve gets halfway to its control point, so control heights 8 and 72 give
         // an island from y = 24 to y = 56.
         island.moveTo(24, 40);
         island.quadTo(80, 8, 136, 40);
         island.quadTo(80, 72, 24, 40);
         p.save();
         p.setClipPath(island);
         // Wipes out the centre line inside the island before the hatching is drawn.
         p.fillPath(island, kAsphalt);
         p.setPen(QPen(kPaint, 4));
         // The slanted lines run the full height of the picture and rely on the clip to end at the
         // island's edge.
         for (double x = -40; x < 200; x += 14) p.drawLine(QPointF(x, 80), QPointF(x + 40, 0));
         p.restore();
         p.setPen(QPen(kPaint, 3));
         p.drawPath(island);
       }},
      {"011700",
       [](QPainter& p) {
         Road(p);
         ShoulderBelow(p, 70, kKerb);
         p.setPen(QPen(kYellowPaint, 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
         QList<QPointF> zig;
         // Even points lie at y = 64 and odd ones at 50. Points 0 and 8 are both even, so the
         // zigzag starts at x = 16 and ends at x = 144 on the height of the two straight end
         // pieces.
         for (int i = 0; i <= 8; ++i) zig.append(QPointF(16 + i * 16, i % 2 ? 50 : 64));
         p.drawPolyline(zig);
         p.drawLine(QPointF(4, 64), QPointF(16, 64));
         p.drawLine(QPointF(144, 64), QPointF(156, 64));
       }},
      {"011800",
       [](QPainter& p) {
         Road(p);
         Dashed(p, 10, 14, 34);
         Dashed(p, 74, 14, 34);
         p.setRenderHint(QPainter::Antialiasing);
         Arrow(p, QPointF(20, 36), QPointF(136, 36), 6, kPaint);
         QPainterPath turn;
         // The branch starts on the shaft of the straight arrow and bends down, a right turn for
         // traffic running right. The short vertical piece at the end makes the head point
         // straight down.
         turn.moveTo(70, 36);
         turn.quadTo(96, 36, 96, 54);
         turn.lineTo(96, 56);
         PathArrow(p, turn, 6, kPaint);
       }},
      {"012100",
       [](QPainter& p) {
         Road(p);
         p.fillRect(QRectF(140, 0, 8, H), kPaint);
         p.save();
         // Turned a quarter clockwise, the word reads upright for a driver coming from the left.
         // The box's 76 units of width become height, from y = 2 to y = 78.
         p.translate(84, 40);
         p.rotate(90);
         CentredText(p, QRectF(-38, -26, 76, 52), QStringLiteral("СТОП"), 26, kPaint);
         // Without this restore the frame that DrawMarking adds afterwards would be rotated too.
         p.restore();
       }},
      {"020101", [](QPainter& p) { StripedFace(p, 0); }},
      {"020102", [](QPainter& p) { StripedFace(p, 30); }},
      {"020103", [](QPainter& p) { StripedFace(p, -30); }},
      {"020200",
       [](QPainter& p) {
         Backdrop(p);
         p.fillRect(QRectF(0, 6, W, 26), kConcrete);
         StripedArea(p, Rect(QRectF(0, 32, W, 12)), 12, 0);
         p.fillRect(QRectF(8, 44, 14, 24), kConcrete);
         p.fillRect(QRectF(138, 44, 14, 24), kConcrete);
       }},
      {"020300",
       [](QPainter& p) {
         Backdrop(p);
         QPainterPath drum;
         drum.addRoundedRect(QRectF(60, 8, 40, 62), 8, 8);
         p.save();
         // The clip rounds off the corners of the square-edged black bands.
         p.setClipPath(drum);
         p.fillPath(drum, kWhite);
         for (double y = 8; y < 70; y += 16) p.fillRect(QRectF(60, y, 40, 8), kBlack);
         p.restore();
         p.setPen(QPen(QColor(60, 60, 60), 1));
         p.drawPath(drum);
       }},
      {"020400",
       [](QPainter& p) {
         Backdrop(p);
         for (double x : {34.0, 114.0}) {
           p.fillRect(QRectF(x, 10, 12, 58), kWhite);
           p.fillRect(QRectF(x, 16, 12, 12), kBlack);
           p.setPen(QPen(QColor(60, 60, 60), 1));
           p.drawRect(QRectF(x, 10, 12, 58));
         }
       }},
      {"020500", [](QPainter& p) { StripedRail(p, 10, 45); }},
      {"020600", [](QPainter& p) { StripedRail(p, 20, 0); }},
      {"020700",
       [](QPainter& p) {
         p.fillRect(QRectF(0, 0, W, H), kAsphalt);
         p.fillRect(QRectF(0, 0, W, 28), QColor(120, 160, 90));
         StripedArea(p, Rect(QRectF(0, 28, W, 14)), 20, 0);
       }},
  };
  return art;
}

}  // namespace

// Looks the code up without painting; false means DrawMarking would show the number instead.
bool HasMarkingArt(const QString& code) { return Artwork().contains(code); }

QImage DrawMarking(const QString& code, const QString& number) {
  QImage image(kMarkingWidth, kMarkingHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  // `value` gives a null pointer for a code that is not in the table, which selects the fallback.
  if (const Art art = Artwork().value(code)) {
    art(p);
  } else {
    // An unknown marking: a plain road with its number painted on it.
    Road(p);
    CentredText(p, QRectF(0, 0, W, H), number.isEmpty() ? code : number, 30, kPaint);
  }
  // The frame comes last so that the artwork cannot cover it. The half-pixel inset centres the
  // 1-pixel pen on the outermost pixels, and the brush is cleared because a leftover one would
  // fill the whole picture.
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
  return image;
}

}  // namespace drawpictures
