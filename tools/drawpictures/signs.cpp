// Road-sign pictures, 100 x 100 on a transparent background. Each sign group
// has its own shape; the signs of the sample lists get a simple pictogram,
// any other code gets its group's shape with the sign number written in it.

#include "tools/drawpictures/painting.h"
#include "tools/drawpictures/pictures.h"

#include <QHash>

#include <cmath>
#include <numbers>

namespace drawpictures {
namespace {

using Art = void (*)(QPainter&);

// ---- group shapes -------------------------------------------------------

void WarningTriangle(QPainter& p, const QColor& fill = kWhite) {
  p.fillPath(Polygon({{50, 6}, {4, 90}, {96, 90}}), kRed);
  p.fillPath(Polygon({{50, 22.8}, {17.8, 81.6}, {82.2, 81.6}}), fill);
}

void YieldTriangle(QPainter& p) {
  p.fillPath(Polygon({{4, 10}, {96, 10}, {50, 94}}), kRed);
  p.fillPath(Polygon({{17.8, 18.4}, {82.2, 18.4}, {50, 77.2}}), kWhite);
}

void Disc(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(r);
  p.setBrush(Qt::NoBrush);
}

const QRectF kRingInner(15, 15, 70, 70);

void ProhibitRing(QPainter& p, const QColor& inner = kWhite) {
  Disc(p, QRectF(5, 5, 90, 90), kRed);
  Disc(p, kRingInner, inner);
}

// The red bar across a prohibitory sign, from top left to bottom right.
void RedSlash(QPainter& p, bool rising = false) {
  p.save();
  QPainterPath clip;
  clip.addEllipse(kRingInner);
  p.setClipPath(clip);
  p.setPen(QPen(kRed, 8, Qt::SolidLine, Qt::FlatCap));
  if (rising)
    p.drawLine(QPointF(15, 85), QPointF(85, 15));
  else
    p.drawLine(QPointF(15, 15), QPointF(85, 85));
  p.restore();
}

void BlueDisc(QPainter& p) {
  Disc(p, QRectF(5, 5, 90, 90), kBlue);
  p.setPen(QPen(kWhite, 1.5));
  p.drawEllipse(QRectF(8, 8, 84, 84));
  p.setPen(Qt::NoPen);
}

void BlueSquare(QPainter& p) {
  QPainterPath square;
  square.addRoundedRect(QRectF(5, 5, 90, 90), 8, 8);
  p.fillPath(square, kBlue);
  p.setPen(QPen(kWhite, 2));
  p.drawRoundedRect(QRectF(9, 9, 82, 82), 6, 6);
  p.setPen(Qt::NoPen);
}

void WhitePlate(QPainter& p, const QRectF& r) {
  p.setBrush(kWhite);
  p.setPen(QPen(kBlack, 3));
  p.drawRect(r);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::NoBrush);
}

void ServicePlate(QPainter& p) {
  BlueSquare(p);
  QPainterPath inner;
  inner.addRoundedRect(QRectF(15, 15, 70, 60), 4, 4);
  p.fillPath(inner, kWhite);
}

const QRectF kTablet(4, 26, 92, 48);
void Tablet(QPainter& p) { WhitePlate(p, kTablet); }

void YellowSquare(QPainter& p, bool redBorder) {
  QPainterPath square;
  square.addRoundedRect(QRectF(8, 8, 84, 84), 4, 4);
  p.fillPath(square, redBorder ? kRed : kBlack);
  p.fillRect(
      QRectF(redBorder ? 16 : 11, redBorder ? 16 : 11, redBorder ? 68 : 78, redBorder ? 68 : 78),
      kYellow);
}

void Shape(QPainter& p, int group) {
  switch (group) {
    case 1:
      WarningTriangle(p);
      break;
    case 2:
    case 3:
      ProhibitRing(p);
      break;
    case 4:
      BlueDisc(p);
      break;
    case 5:
    case 6:
      BlueSquare(p);
      break;
    case 7:
      ServicePlate(p);
      break;
    case 8:
      Tablet(p);
      break;
    default:
      YellowSquare(p, false);
      break;
  }
}

QRectF NumberBox(int group) {
  switch (group) {
    case 1:
      return QRectF(26, 46, 48, 32);
    case 7:
      return QRectF(18, 22, 64, 44);
    case 8:
      return kTablet.adjusted(4, 4, -4, -4);
    default:
      return QRectF(18, 26, 64, 48);
  }
}

QColor NumberColour(int group) { return (group >= 4 && group <= 6) ? kWhite : kBlack; }

// ---- pictograms ---------------------------------------------------------

void UTurn(QPainter& p, const QColor& c) {
  QPainterPath s;
  s.moveTo(60, 80);
  s.lineTo(60, 46);
  s.cubicTo(60, 26, 38, 26, 38, 46);
  s.lineTo(38, 50);
  PathArrow(p, s, 7, c);
}

void TurnRight(QPainter& p, const QColor& c) {
  QPainterPath s;
  s.moveTo(42, 82);
  s.lineTo(42, 54);
  s.quadTo(42, 42, 54, 42);
  s.lineTo(58, 42);
  PathArrow(p, s, 8, c);
}

void Stripes(QPainter& p, double top, double left, double right, int count) {
  const double w = (right - left) / (2 * count - 1);
  for (int i = 0; i < count; ++i) p.fillRect(QRectF(left + 2 * i * w, top, w, 3), kBlack);
}

void CityPlate(QPainter& p) {
  WhitePlate(p, QRectF(4, 28, 92, 44));
  CentredText(p, QRectF(8, 30, 84, 40), QStringLiteral("ЗОРБАН"), 19, kBlack);
}

const QHash<QString, Art>& Artwork() {
  static const QHash<QString, Art> art = {
      // 1. warning
      {"010101",
       [](QPainter& p) {  // a fence for the barrier
         WarningTriangle(p);
         p.setPen(RoundPen(kBlack, 3.5));
         for (double x : {34.0, 50.0, 66.0}) p.drawLine(QPointF(x, 54), QPointF(x, 77));
         p.fillRect(QRectF(30, 56, 40, 5), kBlack);
         p.fillRect(QRectF(30, 66, 40, 5), kBlack);
       }},
      {"010201",
       [](QPainter& p) {
         WarningTriangle(p);
         Locomotive(p, QRectF(30, 50, 40, 28), kBlack);
       }},
      {"010301",
       [](QPainter& p) {  // the cross of a crossing without barrier
         for (double angle : {35.0, -35.0}) {
           p.save();
           p.translate(50, 50);
           p.rotate(angle);
           p.fillRect(QRectF(-12, -46, 24, 92), kRed);
           p.fillRect(QRectF(-8, -42, 16, 84), kWhite);
           p.restore();
         }
         p.save();
         p.translate(50, 50);
         p.rotate(35);
         p.fillRect(QRectF(-8, -42, 16, 84), kWhite);
         p.restore();
       }},
      {"010501",
       [](QPainter& p) {
         WarningTriangle(p);
         TramSide(p, QRectF(28, 46, 44, 32), kBlack, kWhite);
       }},
      {"010801",
       [](QPainter& p) {
         WarningTriangle(p);
         QPainterPath box;
         box.addRoundedRect(QRectF(41, 40, 18, 40), 4, 4);
         p.fillPath(box, kBlack);
         Disc(p, QRectF(44, 43, 12, 10), kRed);
         Disc(p, QRectF(44, 55, 12, 10), kYellow);
         Disc(p, QRectF(44, 67, 12, 10), kGreen);
       }},
      {"011101",
       [](QPainter& p) {
         WarningTriangle(p);
         QPainterPath s;
         s.moveTo(44, 80);
         s.lineTo(44, 62);
         s.quadTo(44, 50, 54, 50);
         PathArrow(p, s, 6, kBlack);
       }},
      {"011201",
       [](QPainter& p) {
         WarningTriangle(p);
         QPainterPath s;
         s.moveTo(42, 80);
         s.cubicTo(42, 68, 58, 70, 58, 60);
         s.cubicTo(58, 52, 48, 54, 48, 47);
         PathArrow(p, s, 5, kBlack);
       }},
      {"011301",
       [](QPainter& p) {
         WarningTriangle(p);
         p.fillPath(Polygon({{28, 56}, {28, 78}, {72, 78}}), kBlack);
         CentredText(p, QRectF(46, 50, 26, 16), QStringLiteral("10%"), 11, kBlack);
       }},
      {"011501",
       [](QPainter& p) {
         WarningTriangle(p);
         CarSide(p, QRectF(36, 42, 28, 18), kBlack, kWhite);
         p.setPen(RoundPen(kBlack, 2.5));
         p.setBrush(Qt::NoBrush);
         for (double x : {40.0, 56.0}) {
           QPainterPath track;
           track.moveTo(x, 64);
           track.cubicTo(x - 8, 68, x + 8, 72, x, 78);
           p.drawPath(track);
         }
       }},
      {"011601",
       [](QPainter& p) {
         WarningTriangle(p);
         QPainterPath road;
         road.moveTo(26, 79);
         road.lineTo(26, 72);
         road.quadTo(34, 56, 42, 72);
         road.lineTo(58, 72);
         road.quadTo(66, 56, 74, 72);
         road.lineTo(74, 79);
         road.closeSubpath();
         p.fillPath(road, kBlack);
       }},
      {"012001",
       [](QPainter& p) {
         WarningTriangle(p);
         p.setPen(RoundPen(kBlack, 5));
         p.drawPolyline(QList<QPointF>{{36, 79}, {36, 68}, {44, 58}, {44, 44}});
         p.drawPolyline(QList<QPointF>{{64, 79}, {64, 68}, {56, 58}, {56, 44}});
       }},
      {"012201",
       [](QPainter& p) {
         WarningTriangle(p);
         Person(p, QRectF(38, 40, 24, 34), kBlack);
         Stripes(p, 76, 30, 70, 4);
       }},
      {"012301",
       [](QPainter& p) {
         WarningTriangle(p);
         Person(p, QRectF(32, 46, 20, 32), kBlack);
         Person(p, QRectF(50, 54, 16, 24), kBlack);
       }},
      {"012501",
       [](QPainter& p) {
         WarningTriangle(p);
         Person(p, QRectF(34, 44, 22, 34), kBlack);
         p.setPen(RoundPen(kBlack, 3));
         p.drawLine(QPointF(50, 58), QPointF(62, 76));
         p.fillPath(Polygon({{56, 79}, {66, 66}, {74, 79}}), kBlack);
       }},
      {"013301",
       [](QPainter& p) {
         WarningTriangle(p);
         CentredText(p, QRectF(30, 38, 40, 44), QStringLiteral("!"), 40, kBlack);
       }},
      // 2. priority
      {"020101",
       [](QPainter& p) {
         p.fillPath(Polygon({{50, 2}, {98, 50}, {50, 98}, {2, 50}}), QColor(60, 60, 60));
         p.fillPath(Polygon({{50, 4}, {96, 50}, {50, 96}, {4, 50}}), kWhite);
         p.fillPath(Polygon({{50, 18}, {82, 50}, {50, 82}, {18, 50}}), kYellow);
       }},
      {"020201",
       [](QPainter& p) {
         p.fillPath(Polygon({{50, 2}, {98, 50}, {50, 98}, {2, 50}}), QColor(60, 60, 60));
         p.fillPath(Polygon({{50, 4}, {96, 50}, {50, 96}, {4, 50}}), kWhite);
         p.fillPath(Polygon({{50, 18}, {82, 50}, {50, 82}, {18, 50}}), kYellow);
         p.save();
         QPainterPath clip = Polygon({{50, 4}, {96, 50}, {50, 96}, {4, 50}});
         p.setClipPath(clip);
         p.setPen(QPen(kBlack, 3));
         for (double d : {-12.0, -4.0, 4.0, 12.0})
           p.drawLine(QPointF(10 + d, 90 + d), QPointF(90 + d, 10 + d));
         p.restore();
       }},
      {"020301",
       [](QPainter& p) {
         WarningTriangle(p);
         p.fillRect(QRectF(46, 38, 8, 42), kBlack);
         p.fillRect(QRectF(30, 59, 40, 4), kBlack);
       }},
      {"020401", [](QPainter& p) { YieldTriangle(p); }},
      {"020501",
       [](QPainter& p) {
         QPainterPath outer, inner;
         for (int i = 0; i < 8; ++i) {
           const double a = (22.5 + 45.0 * i) * std::numbers::pi / 180.0;
           const QPointF po(50 + 47 * std::cos(a), 50 + 47 * std::sin(a));
           const QPointF pi(50 + 43 * std::cos(a), 50 + 43 * std::sin(a));
           if (i == 0) {
             outer.moveTo(po);
             inner.moveTo(pi);
           } else {
             outer.lineTo(po);
             inner.lineTo(pi);
           }
         }
         outer.closeSubpath();
         inner.closeSubpath();
         p.fillPath(outer, kWhite);
         p.fillPath(inner, kRed);
         CentredText(p, QRectF(10, 30, 80, 40), QStringLiteral("STOP"), 26, kWhite);
       }},
      {"020601",
       [](QPainter& p) {
         ProhibitRing(p);
         Arrow(p, QPointF(40, 78), QPointF(40, 22), 6, kBlack);
         Arrow(p, QPointF(60, 22), QPointF(60, 78), 6, kRed);
       }},
      {"020701",
       [](QPainter& p) {
         BlueSquare(p);
         Arrow(p, QPointF(38, 82), QPointF(38, 18), 8, kWhite);
         Arrow(p, QPointF(64, 24), QPointF(64, 76), 5, kRed);
       }},
      // 3. prohibitory
      {"030101",
       [](QPainter& p) {
         Disc(p, QRectF(5, 5, 90, 90), kRed);
         p.fillRect(QRectF(18, 42, 64, 16), kWhite);
       }},
      {"030201", [](QPainter& p) { ProhibitRing(p); }},
      {"030401",
       [](QPainter& p) {
         ProhibitRing(p);
         TruckSide(p, QRectF(24, 36, 52, 30), kBlack);
       }},
      {"031001",
       [](QPainter& p) {
         ProhibitRing(p);
         Person(p, QRectF(34, 24, 32, 52), kBlack);
         RedSlash(p);
       }},
      {"031801",
       [](QPainter& p) {
         ProhibitRing(p);
         TurnRight(p, kBlack);
         RedSlash(p);
       }},
      {"031901",
       [](QPainter& p) {
         ProhibitRing(p);
         UTurn(p, kBlack);
         RedSlash(p);
       }},
      {"032001",
       [](QPainter& p) {
         ProhibitRing(p);
         CarFront(p, QRectF(24, 38, 24, 26), kRed);
         CarFront(p, QRectF(52, 38, 24, 26), kBlack);
       }},
      {"032401",
       [](QPainter& p) {
         ProhibitRing(p);
         CentredText(p, kRingInner, QStringLiteral("60"), 38, kBlack);
       }},
      {"032701",
       [](QPainter& p) {
         ProhibitRing(p, kBlue);
         RedSlash(p);
         RedSlash(p, true);
       }},
      {"032801",
       [](QPainter& p) {
         ProhibitRing(p, kBlue);
         RedSlash(p);
       }},
      // 4. mandatory
      {"040101",
       [](QPainter& p) {
         BlueDisc(p);
         Arrow(p, QPointF(50, 84), QPointF(50, 18), 10, kWhite);
       }},
      {"040102",
       [](QPainter& p) {
         BlueDisc(p);
         TurnRight(p, kWhite);
       }},
      {"040201",
       [](QPainter& p) {
         BlueDisc(p);
         Arrow(p, QPointF(30, 30), QPointF(72, 72), 9, kWhite);
       }},
      {"040301",
       [](QPainter& p) {
         BlueDisc(p);
         const QRectF ring(26, 26, 48, 48);
         for (int k = 0; k < 3; ++k) {
           QPainterPath arc;
           arc.arcMoveTo(ring, 100 + 120.0 * k);
           arc.arcTo(ring, 100 + 120.0 * k, 70);
           PathArrow(p, arc, 6, kWhite);
         }
       }},
      {"040401",
       [](QPainter& p) {
         BlueDisc(p);
         Bicycle(p, QRectF(20, 30, 60, 40), kWhite);
       }},
      {"040501",
       [](QPainter& p) {
         BlueDisc(p);
         Person(p, QRectF(32, 20, 36, 60), kWhite);
       }},
      {"040601",
       [](QPainter& p) {
         BlueDisc(p);
         CentredText(p, QRectF(15, 15, 70, 70), QStringLiteral("30"), 38, kWhite);
       }},
      // 5. special regulations
      {"050101",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillPath(Polygon({{20, 88}, {80, 88}, {56, 46}, {44, 46}}), kWhite);
         p.fillRect(QRectF(48.5, 52, 3, 8), kBlue);
         p.fillRect(QRectF(48, 66, 4, 10), kBlue);
         p.fillRect(QRectF(14, 28, 72, 9), kWhite);
         p.fillRect(QRectF(20, 37, 6, 12), kWhite);
         p.fillRect(QRectF(74, 37, 6, 12), kWhite);
       }},
      {"050201",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillPath(Polygon({{20, 88}, {80, 88}, {56, 46}, {44, 46}}), kWhite);
         p.fillRect(QRectF(14, 28, 72, 9), kWhite);
         p.fillRect(QRectF(20, 37, 6, 12), kWhite);
         p.fillRect(QRectF(74, 37, 6, 12), kWhite);
         p.setPen(QPen(kRed, 7, Qt::SolidLine, Qt::FlatCap));
         p.drawLine(QPointF(12, 88), QPointF(88, 12));
       }},
      {"050301",
       [](QPainter& p) {
         BlueSquare(p);
         CarSide(p, QRectF(18, 34, 64, 34), kWhite, kBlue);
       }},
      {"050501",
       [](QPainter& p) {
         BlueSquare(p);
         Arrow(p, QPointF(50, 86), QPointF(50, 14), 12, kWhite);
       }},
      {"050701",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillRect(QRectF(14, 62, 72, 6), kWhite);
         Arrow(p, QPointF(16, 44), QPointF(86, 44), 10, kWhite);
       }},
      {"051401",
       [](QPainter& p) {
         BlueSquare(p);
         BusSide(p, QRectF(16, 22, 68, 34), kWhite, kBlue);
         p.fillRect(QRectF(18, 70, 64, 4), kWhite);
         CentredText(p, QRectF(40, 58, 20, 12), QStringLiteral("A"), 11, kWhite);
       }},
      {"051601",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillRect(QRectF(14, 14, 72, 72), kWhite);
         BusSide(p, QRectF(20, 34, 60, 32), kBlack, kWhite);
       }},
      {"051901",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillPath(Polygon({{50, 12}, {12, 86}, {88, 86}}), kWhite);
         Person(p, QRectF(38, 36, 24, 36), kBlack);
         Stripes(p, 76, 28, 72, 5);
       }},
      {"052001",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillPath(Polygon({{50, 12}, {12, 86}, {88, 86}}), kWhite);
         QPainterPath bump;
         bump.moveTo(26, 78);
         bump.quadTo(50, 50, 74, 78);
         bump.closeSubpath();
         p.fillPath(bump, kBlack);
       }},
      {"052101",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillPath(Polygon({{16, 44}, {34, 26}, {52, 44}}), kWhite);
         p.fillRect(QRectF(20, 44, 28, 26), kWhite);
         p.fillRect(QRectF(30, 54, 8, 16), kBlue);
         Person(p, QRectF(56, 36, 22, 38), kWhite);
         p.fillRect(QRectF(14, 78, 72, 4), kWhite);
       }},
      {"052301", [](QPainter& p) { CityPlate(p); }},
      {"052401",
       [](QPainter& p) {
         CityPlate(p);
         p.setPen(QPen(kRed, 5, Qt::SolidLine, Qt::FlatCap));
         p.drawLine(QPointF(8, 68), QPointF(92, 32));
       }},
      // 6. information
      {"060201",
       [](QPainter& p) {
         BlueSquare(p);
         CentredText(p, QRectF(12, 12, 76, 76), QStringLiteral("50"), 44, kWhite);
       }},
      {"060301",
       [](QPainter& p) {
         BlueSquare(p);
         UTurn(p, kWhite);
       }},
      {"060401",
       [](QPainter& p) {
         BlueSquare(p);
         CentredText(p, QRectF(12, 10, 76, 80), QStringLiteral("P"), 64, kWhite);
       }},
      {"060601",
       [](QPainter& p) {
         BlueSquare(p);
         p.setPen(RoundPen(kWhite, 4));
         p.drawPolyline(QList<QPointF>{
             {14, 60}, {30, 60}, {30, 68}, {44, 68}, {44, 76}, {58, 76}, {58, 84}, {86, 84}});
         Person(p, QRectF(50, 20, 26, 44), kWhite);
       }},
      {"060801",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillRect(QRectF(43, 34, 14, 54), kWhite);
         p.fillRect(QRectF(26, 20, 48, 12), kRed);
       }},
      {"060901",
       [](QPainter& p) {
         BlueSquare(p);
         p.fillRect(QRectF(46, 50, 8, 36), kWhite);
         Arrow(p, QPointF(50, 54), QPointF(50, 16), 8, kWhite);
         Arrow(p, QPointF(50, 54), QPointF(16, 54), 8, kWhite);
         Arrow(p, QPointF(50, 54), QPointF(84, 54), 8, kWhite);
         p.fillRect(QRectF(14, 68, 24, 4), kWhite);
         p.fillRect(QRectF(62, 68, 24, 4), kWhite);
         p.fillRect(QRectF(60, 18, 26, 4), kWhite);
       }},
      {"061301",
       [](QPainter& p) {
         WhitePlate(p, QRectF(20, 8, 60, 84));
         CentredText(p, QRectF(22, 10, 56, 80), QStringLiteral("25"), 36, kBlack);
       }},
      {"061601",
       [](QPainter& p) {
         WhitePlate(p, QRectF(4, 24, 92, 52));
         CentredText(p, QRectF(8, 28, 84, 28), QStringLiteral("СТОП"), 24, kBlack);
         p.fillRect(QRectF(12, 60, 76, 6), kBlack);
       }},
      // 7. service
      {"070101",
       [](QPainter& p) {
         ServicePlate(p);
         p.fillRect(QRectF(43, 24, 14, 42), kRed);
         p.fillRect(QRectF(29, 38, 42, 14), kRed);
       }},
      {"070201",
       [](QPainter& p) {
         ServicePlate(p);
         p.setPen(RoundPen(kBlack, 4));
         p.drawLine(QPointF(24, 36), QPointF(24, 66));
         p.drawLine(QPointF(24, 56), QPointF(76, 56));
         p.drawLine(QPointF(76, 50), QPointF(76, 66));
         p.fillRect(QRectF(38, 46, 36, 8), kBlack);
         Disc(p, QRectF(27, 42, 10, 10), kBlack);
         p.fillRect(QRectF(58, 22, 6, 18), kRed);
         p.fillRect(QRectF(52, 28, 18, 6), kRed);
       }},
      {"070301",
       [](QPainter& p) {
         ServicePlate(p);
         p.fillRect(QRectF(32, 24, 24, 44), kBlack);
         p.fillRect(QRectF(36, 29, 16, 11), kWhite);
         p.setPen(RoundPen(kBlack, 3));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QList<QPointF>{{56, 34}, {66, 34}, {66, 60}, {70, 60}, {70, 30}});
         p.fillRect(QRectF(28, 66, 32, 4), kBlack);
       }},
      {"070401",
       [](QPainter& p) {
         ServicePlate(p);
         p.setPen(QPen(kBlack, 8, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(32, 64), QPointF(60, 36));
         Disc(p, QRectF(54, 20, 22, 22), kBlack);
         Disc(p, QRectF(62, 22, 10, 10), kWhite);
       }},
      {"070501",
       [](QPainter& p) {
         ServicePlate(p);
         CarSide(p, QRectF(24, 42, 52, 26), kBlack, kWhite);
         for (double x : {34.0, 50.0, 66.0}) {
           p.fillPath(Polygon({{x, 22}, {x - 4, 32}, {x + 4, 32}}), kBlack);
           Disc(p, QRectF(x - 4, 29, 8, 7), kBlack);
         }
       }},
      {"070601",
       [](QPainter& p) {
         ServicePlate(p);
         QPainterPath handset;
         handset.arcMoveTo(QRectF(28, 22, 44, 44), 200);
         handset.arcTo(QRectF(28, 22, 44, 44), 200, -220);
         p.setPen(QPen(kBlack, 7, Qt::SolidLine, Qt::RoundCap));
         p.setBrush(Qt::NoBrush);
         p.drawPath(handset);
         p.setPen(Qt::NoPen);
         QPainterPath ear, mouth;
         ear.addRoundedRect(QRectF(22, 46, 16, 12), 4, 4);
         mouth.addRoundedRect(QRectF(62, 46, 16, 12), 4, 4);
         p.fillPath(ear, kBlack);
         p.fillPath(mouth, kBlack);
       }},
      {"070701",
       [](QPainter& p) {
         ServicePlate(p);
         p.setPen(RoundPen(kBlack, 4));
         p.drawLine(QPointF(40, 22), QPointF(40, 68));
         for (double x : {34.0, 40.0, 46.0}) p.drawLine(QPointF(x, 22), QPointF(x, 34));
         p.drawLine(QPointF(34, 34), QPointF(46, 34));
         p.drawLine(QPointF(60, 40), QPointF(60, 68));
         QPainterPath blade;
         blade.moveTo(60, 22);
         blade.quadTo(70, 30, 66, 44);
         blade.lineTo(60, 44);
         blade.closeSubpath();
         p.fillPath(blade, kBlack);
       }},
      {"071101",
       [](QPainter& p) {
         ServicePlate(p);
         p.fillPath(Polygon({{50, 18}, {30, 50}, {70, 50}}), kGreen);
         p.fillPath(Polygon({{50, 30}, {26, 62}, {74, 62}}), kGreen);
         p.fillRect(QRectF(46, 62, 8, 8), QColor(110, 70, 30));
       }},
      // 8. plates
      {"080101",
       [](QPainter& p) {
         Tablet(p);
         CentredText(p, kTablet, QStringLiteral("150 м"), 24, kBlack);
       }},
      {"080201",
       [](QPainter& p) {
         Tablet(p);
         Arrow(p, QPointF(20, 50), QPointF(20, 30), 3, kBlack);
         Arrow(p, QPointF(20, 50), QPointF(20, 70), 3, kBlack);
         CentredText(p, QRectF(28, 30, 64, 40), QStringLiteral("300 м"), 22, kBlack);
       }},
      {"080301",
       [](QPainter& p) {
         Tablet(p);
         Arrow(p, QPointF(50, 50), QPointF(14, 50), 5, kBlack);
         Arrow(p, QPointF(50, 50), QPointF(86, 50), 5, kBlack);
       }},
      {"080401",
       [](QPainter& p) {
         Tablet(p);
         TruckSide(p, QRectF(26, 33, 48, 34), kBlack);
       }},
      {"080501",
       [](QPainter& p) {
         Tablet(p);
         Hammer(p, QPointF(50, 50), 36, 35, kRed);
         Hammer(p, QPointF(50, 50), 36, -35, kRed);
       }},
      {"080502",
       [](QPainter& p) {
         Tablet(p);
         Hammer(p, QPointF(50, 50), 36, 35, kBlack);
         Hammer(p, QPointF(50, 50), 36, -35, kBlack);
       }},
      {"080504",
       [](QPainter& p) {
         Tablet(p);
         CentredText(p, kTablet.adjusted(4, 0, -4, 0), QStringLiteral("8.00–17.00"), 19, kBlack);
       }},
      {"080601",
       [](QPainter& p) {
         Tablet(p);
         p.fillRect(QRectF(10, 62, 80, 6), kBlack);
         CarSide(p, QRectF(26, 32, 48, 28), kBlack, kWhite);
       }},
      {"081101",
       [](QPainter& p) {
         Tablet(p);
         CentredText(p, kTablet, QStringLiteral("7,5 т"), 26, kBlack);
       }},
      {"081301",
       [](QPainter& p) {
         Tablet(p);
         p.setPen(RoundPen(kBlack, 3));
         p.drawLine(QPointF(14, 50), QPointF(86, 50));
         p.drawLine(QPointF(50, 31), QPointF(50, 69));
         p.setPen(QPen(kBlack, 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
         p.drawPolyline(QList<QPointF>{{50, 69}, {50, 50}, {14, 50}});
       }},
      {"081401",
       [](QPainter& p) {
         Tablet(p);
         p.fillRect(QRectF(30, 30, 3, 40), kBlack);
         p.fillRect(QRectF(67, 30, 3, 40), kBlack);
         Arrow(p, QPointF(50, 30), QPointF(50, 70), 6, kBlack);
       }},
      {"081501",
       [](QPainter& p) {
         Tablet(p);
         Person(p, QRectF(38, 30, 22, 40), kBlack);
         p.setPen(RoundPen(kBlack, 2.5));
         p.drawLine(QPointF(58, 48), QPointF(68, 70));
       }},
      {"081601",
       [](QPainter& p) {
         Tablet(p);
         QPainterPath canopy;
         canopy.moveTo(28, 50);
         canopy.arcTo(QRectF(28, 30, 44, 40), 180, -180);
         canopy.closeSubpath();
         p.fillPath(canopy, kBlack);
         p.setPen(RoundPen(kBlack, 3));
         p.drawLine(QPointF(50, 50), QPointF(50, 66));
         p.drawArc(QRectF(44, 60, 6, 8), 180 * 16, 180 * 16);
         for (double x : {20.0, 80.0}) Disc(p, QRectF(x - 2, 40, 4, 6), kBlack);
       }},
      {"081701",
       [](QPainter& p) {
         Tablet(p);
         Wheelchair(p, QRectF(34, 30, 32, 40), kBlack);
       }},
      {"082301",
       [](QPainter& p) {
         Tablet(p);
         QPainterPath body;
         body.addRoundedRect(QRectF(28, 38, 44, 28), 4, 4);
         p.fillPath(body, kBlack);
         p.fillRect(QRectF(34, 33, 14, 6), kBlack);
         Disc(p, QRectF(40, 42, 20, 20), kWhite);
         Disc(p, QRectF(45, 47, 10, 10), kBlack);
       }},
      // 9. vehicle identification signs
      {"090101",
       [](QPainter& p) {
         QPainterPath bar;
         bar.addRoundedRect(QRectF(6, 50, 88, 14), 3, 3);
         p.fillPath(bar, QColor(70, 70, 70));
         for (double x : {18.0, 44.0, 70.0}) {
           QPainterPath lamp;
           lamp.addRoundedRect(QRectF(x, 36, 12, 16), 4, 4);
           p.fillPath(lamp, kOrange);
         }
       }},
      {"090201",
       [](QPainter& p) {
         YellowSquare(p, true);
         Person(p, QRectF(26, 28, 24, 44), kBlack);
         Person(p, QRectF(50, 38, 20, 34), kBlack);
       }},
      {"090301",
       [](QPainter& p) {
         Disc(p, QRectF(6, 6, 88, 88), kYellow);
         Disc(p, QRectF(40, 20, 20, 20), kBlack);
         Disc(p, QRectF(20, 56, 20, 20), kBlack);
         Disc(p, QRectF(60, 56, 20, 20), kBlack);
       }},
      {"090401",
       [](QPainter& p) {
         WarningTriangle(p);
         CentredText(p, QRectF(28, 44, 44, 34), QStringLiteral("У"), 32, kBlack);
       }},
      {"090501",
       [](QPainter& p) {
         WhitePlate(p, QRectF(6, 6, 88, 88));
         Disc(p, QRectF(16, 16, 68, 68), kRed);
         Disc(p, QRectF(24, 24, 52, 52), kWhite);
         CentredText(p, QRectF(24, 24, 52, 52), QStringLiteral("60"), 28, kBlack);
       }},
      {"090601",
       [](QPainter& p) {
         p.fillRect(QRectF(6, 22, 88, 56), kBlack);
         p.fillRect(QRectF(10, 26, 80, 48), kOrange);
         p.fillRect(QRectF(10, 48, 80, 4), kBlack);
         CentredText(p, QRectF(10, 26, 80, 22), QStringLiteral("33"), 18, kBlack);
         CentredText(p, QRectF(10, 52, 80, 22), QStringLiteral("1203"), 18, kBlack);
       }},
      {"090701",
       [](QPainter& p) {
         WarningTriangle(p);
         CentredText(p, QRectF(28, 44, 44, 34), QStringLiteral("Ш"), 30, kBlack);
       }},
      {"090801",
       [](QPainter& p) {
         YellowSquare(p, false);
         CentredText(p, QRectF(12, 12, 76, 76), QStringLiteral("!"), 60, kBlack);
       }},
      {"090901",
       [](QPainter& p) {
         YellowSquare(p, false);
         Wheelchair(p, QRectF(28, 20, 44, 60), kBlack);
       }},
  };
  return art;
}

}  // namespace

bool HasSignArt(const QString& code) { return Artwork().contains(code); }

QImage DrawSign(const QString& code, const QString& number) {
  QImage image = TransparentCanvas(kSignSize, kSignSize);
  QPainter p(&image);
  PrepareSmooth(p);
  if (const Art art = Artwork().value(code)) {
    art(p);
  } else {
    const int group = code.left(2).toInt();
    Shape(p, group);
    CentredText(p, NumberBox(group), number.isEmpty() ? code : number, 26, NumberColour(group));
  }
  return image;
}

}  // namespace drawpictures
