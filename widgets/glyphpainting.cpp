#include "widgets/glyphpainting.h"

#include "widgets/paintshapes.h"

#include <QPainter>
#include <QPainterPath>

namespace glyphs {
namespace {

const QColor kRed(200, 0, 0);
const QColor kInk(40, 40, 40);
const QColor kBlue(0, 80, 180);
const QColor kGreen(0, 130, 0);
const QColor kAsphalt(90, 90, 90);
const QColor kBrown(130, 80, 20);

using paintshapes::Polygon;
using paintshapes::RoundPen;

// --- pieces shared by several pictures ---

// A warning sign: white triangle with a red border.
void WarningSign(QPainter& p, const QRectF& box) {
  p.setPen(RoundPen(kRed, box.width() / 7));
  p.setBrush(Qt::white);
  p.drawPath(Polygon({{box.center().x(), box.top()}, box.bottomRight(), box.bottomLeft()}));
}

// A prohibition sign: white disc with a red ring.
void RoundSign(QPainter& p, const QPointF& centre, double radius) {
  p.setPen(RoundPen(kRed, radius / 2.6));
  p.setBrush(Qt::white);
  p.drawEllipse(centre, radius, radius);
}

// Lines of text: a name, a rule.
void TextLines(QPainter& p, double left, double top, double width, int lines) {
  p.setPen(RoundPen(kInk, 1.6));
  for (int i = 0; i < lines; ++i) {
    const double y = top + i * 3.2;
    p.drawLine(QPointF(left, y), QPointF(left + width * (i == lines - 1 ? 0.6 : 1.0), y));
  }
}

// A stretch of road in perspective with a dashed centre line.
void Road(QPainter& p, const QRectF& box) {
  p.setPen(Qt::NoPen);
  p.setBrush(kAsphalt);
  const double inset = box.width() * 0.28;
  p.drawPath(Polygon({{box.left() + inset, box.top()},
                      {box.right() - inset, box.top()},
                      box.bottomRight(),
                      box.bottomLeft()}));
  p.setPen(RoundPen(Qt::white, box.width() / 11));
  const double x = box.center().x();
  const double dash = box.height() / 5;
  for (double y = box.top() + dash * 0.3; y < box.bottom(); y += 2 * dash)
    p.drawLine(QPointF(x, y), QPointF(x, std::min(y + dash, box.bottom())));
}

// A car seen from the side.
void Car(QPainter& p, const QColor& body) {
  p.setPen(RoundPen(body.darker(140), 1));
  p.setBrush(body);
  QPainterPath shape = Polygon(
      {{1.5, 14}, {2, 10}, {6, 9.5}, {8.5, 6}, {14, 6}, {16.5, 9.5}, {18.5, 10.5}, {18.5, 14}});
  p.drawPath(shape);
  p.setBrush(QColor(190, 225, 255));
  p.setPen(Qt::NoPen);
  p.drawPath(Polygon({{7.5, 9.3}, {9.3, 7}, {13.4, 7}, {15.3, 9.3}}));
  p.setPen(RoundPen(kInk, 1));
  p.setBrush(QColor(60, 60, 60));
  p.drawEllipse(QPointF(5.5, 14.2), 2.3, 2.3);
  p.drawEllipse(QPointF(14.5, 14.2), 2.3, 2.3);
}

// A round badge with a white letter-like mark drawn as strokes.
void Badge(QPainter& p, const QColor& color) {
  p.setPen(RoundPen(color.darker(130), 1));
  p.setBrush(color);
  p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p, const QRectF& box) {
  p.setPen(RoundPen(kInk, 1.1));
  p.setBrush(Qt::white);
  const double fold = box.width() * 0.3;
  p.drawPath(Polygon({box.topLeft(),
                      {box.right() - fold, box.top()},
                      {box.right(), box.top() + fold},
                      box.bottomRight(),
                      box.bottomLeft()}));
  p.drawPolyline(QPolygonF({{box.right() - fold, box.top()},
                            {box.right() - fold, box.top() + fold},
                            {box.right(), box.top() + fold}}));
}

// A window frame with its title bar.
void WindowFrame(QPainter& p, const QRectF& box) {
  p.setPen(RoundPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(box);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRect(QRectF(box.left(), box.top(), box.width(), 3));
}

void Cross(QPainter& p, const QPointF& centre, double half, const QColor& color, double width) {
  p.setPen(RoundPen(color, width));
  p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
  p.drawLine(centre + QPointF(half, -half), centre + QPointF(-half, half));
}

// --- the bar ---

void NewUser(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 100, 60));
  p.drawEllipse(QPointF(8, 5.5), 3.6, 3.6);
  QPainterPath body;
  body.moveTo(1, 19);
  body.cubicTo(1, 11, 15, 11, 15, 19);
  body.closeSubpath();
  p.drawPath(body);
  p.setPen(RoundPen(Qt::white, 4.2));
  p.drawLine(QPointF(15.5, 10), QPointF(15.5, 18));
  p.drawLine(QPointF(11.5, 14), QPointF(19.5, 14));
  p.setPen(RoundPen(kGreen, 2.2));
  p.drawLine(QPointF(15.5, 10), QPointF(15.5, 18));
  p.drawLine(QPointF(11.5, 14), QPointF(19.5, 14));
}

void LogIn(QPainter& p) {
  // A key.
  p.setPen(RoundPen(QColor(170, 120, 0), 2.2));
  p.setBrush(QColor(250, 200, 40));
  p.drawEllipse(QPointF(5.5, 10), 4, 4);
  p.drawLine(QPointF(9.5, 10), QPointF(18.5, 10));
  p.drawLine(QPointF(15.5, 10), QPointF(15.5, 14));
  p.drawLine(QPointF(18.5, 10), QPointF(18.5, 13.5));
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(5.5, 10), 1.4, 1.4);
}

void Rules(QPainter& p) {
  // An open book.
  p.setPen(RoundPen(QColor(128, 0, 0), 1.3));
  p.setBrush(QColor(255, 250, 235));
  p.drawPath(Polygon({{10, 5}, {10, 18}, {1, 16}, {1, 3}}));
  p.drawPath(Polygon({{10, 5}, {19, 3}, {19, 16}, {10, 18}}));
  p.setPen(RoundPen(QColor(128, 0, 0), 1));
  for (double y : {7.5, 10.5, 13.5}) {
    p.drawLine(QPointF(3, y - 1), QPointF(8, y));
    p.drawLine(QPointF(12, y), QPointF(17, y - 1));
  }
}

void Signs(QPainter& p) { WarningSign(p, QRectF(1.5, 2, 17, 16)); }

void SignNames(QPainter& p) {
  RoundSign(p, QPointF(6.5, 6.5), 5);
  TextLines(p, 3, 14, 15, 2);
  p.setPen(RoundPen(kInk, 1.6));
  p.drawLine(QPointF(13, 4), QPointF(18, 4));
  p.drawLine(QPointF(13, 8), QPointF(18, 8));
}

void SignPlacement(QPainter& p) {
  // A sign on its post, with the height marked beside it.
  p.setPen(RoundPen(QColor(110, 110, 110), 2));
  p.drawLine(QPointF(8, 9), QPointF(8, 19));
  p.drawLine(QPointF(4.5, 19), QPointF(11.5, 19));
  WarningSign(p, QRectF(2, 1, 12, 10));
  p.setPen(RoundPen(kBlue, 1.3));
  p.drawLine(QPointF(17, 3), QPointF(17, 18));
  p.drawLine(QPointF(15, 5), QPointF(17, 3));
  p.drawLine(QPointF(19, 5), QPointF(17, 3));
  p.drawLine(QPointF(15, 16), QPointF(17, 18));
  p.drawLine(QPointF(19, 16), QPointF(17, 18));
}

void Markings(QPainter& p) { Road(p, QRectF(1, 1, 18, 18)); }

void MarkingNames(QPainter& p) {
  Road(p, QRectF(1, 1, 10, 12));
  p.setPen(RoundPen(kInk, 1.6));
  p.drawLine(QPointF(13, 4), QPointF(18.5, 4));
  p.drawLine(QPointF(13, 8), QPointF(18.5, 8));
  TextLines(p, 2, 15.5, 16, 2);
}

void MarkingRules(QPainter& p) {
  // A road and a paint roller laying a line on it.
  Road(p, QRectF(1, 7, 18, 12));
  p.setPen(RoundPen(kInk, 1.3));
  p.setBrush(QColor(250, 250, 250));
  p.drawRoundedRect(QRectF(9, 1, 9, 4), 1.5, 1.5);
  p.drawPolyline(QPolygonF({{18, 3}, {19.3, 3}, {19.3, 6.5}, {13.5, 6.5}, {13.5, 9}}));
  p.setPen(RoundPen(QColor(230, 180, 0), 2.6));
  p.drawLine(QPointF(13.5, 9.5), QPointF(13.5, 12));
}

void Faults(QPainter& p) {
  Car(p, QColor(60, 110, 190));
  // A spanner over the car.
  p.setPen(RoundPen(kBrown, 2));
  p.drawLine(QPointF(10, 10), QPointF(17, 3));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(15, 0, 5, 5), 200 * 16, 250 * 16);
}

void FaultsDrill(QPainter& p) {
  Car(p, QColor(60, 110, 190));
  // Driving it is forbidden.
  p.setPen(RoundPen(kRed, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
  p.drawLine(QPointF(4, 4), QPointF(16, 16));
}

void FirstAid(QPainter& p) {
  p.setPen(RoundPen(kRed, 1.2));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(1.5, 3, 17, 15), 2.5, 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawRect(QRectF(8, 5.5, 4, 10));
  p.drawRect(QRectF(5, 8.5, 10, 4));
}

void Competition(QPainter& p) {
  // A chequered flag on its pole.
  p.setPen(RoundPen(kInk, 1.6));
  p.drawLine(QPointF(3, 2), QPointF(3, 19));
  p.setPen(RoundPen(kInk, 0.8));
  p.setBrush(Qt::white);
  const QRectF flag(3.5, 2.5, 15, 10);
  p.drawRect(flag);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  const double cell = flag.width() / 5;
  const double row = flag.height() / 3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c)
      if ((r + c) % 2 == 0)
        p.drawRect(QRectF(flag.left() + c * cell, flag.top() + r * row, cell, row));
}

void Exam(QPainter& p) {
  Sheet(p, QRectF(2.5, 1, 13, 18));
  TextLines(p, 4.5, 5, 7, 3);
  p.setPen(RoundPen(kGreen, 2.6));
  p.drawPolyline(QPolygonF({{9, 14}, {12, 17.5}, {19, 9}}));
}

void Documents(QPainter& p) {
  Sheet(p, QRectF(6, 1, 12, 15));
  Sheet(p, QRectF(2, 4, 12, 15));
  TextLines(p, 4, 10, 7, 3);
}

void Help(QPainter& p) {
  Badge(p, kBlue);
  p.setPen(RoundPen(Qt::white, 2.2));
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  hook.moveTo(6.8, 7.5);
  hook.cubicTo(6.8, 3.5, 13.2, 3.5, 13.2, 7.5);
  hook.cubicTo(13.2, 10, 10, 10, 10, 12.5);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(10, 15.5), 1.4, 1.4);
}

void About(QPainter& p) {
  // The square board of an information sign, with its "i".
  p.setPen(RoundPen(QColor(0, 100, 100), 1));
  p.setBrush(QColor(0, 130, 130));
  p.drawRoundedRect(QRectF(2, 2, 16, 16), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(10, 5.8), 1.8, 1.8);
  p.drawRect(QRectF(8.4, 8.6, 3.2, 7.4));
  p.drawRect(QRectF(7, 14.5, 6, 1.6));
}

void CloseOthers(QPainter& p) {
  WindowFrame(p, QRectF(6, 1.5, 12.5, 10));
  WindowFrame(p, QRectF(1.5, 7, 12.5, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(15.5, 15.5), 4.2, 4.2);
  Cross(p, QPointF(15.5, 15.5), 2.4, kRed, 2);
}

void Exit(QPainter& p) {
  // A door and an arrow leaving through it.
  p.setPen(RoundPen(kInk, 1.2));
  p.setBrush(QColor(170, 110, 50));
  p.drawRect(QRectF(2, 2, 9, 16));
  p.setBrush(kInk);
  p.drawEllipse(QPointF(9, 10), 0.8, 0.8);
  p.setPen(RoundPen(kRed, 2.4));
  p.drawLine(QPointF(8, 10), QPointF(18, 10));
  p.drawLine(QPointF(14.5, 6.5), QPointF(18, 10));
  p.drawLine(QPointF(14.5, 13.5), QPointF(18, 10));
}

void Report(QPainter& p) {
  p.setPen(RoundPen(kInk, 1.2));
  p.drawLine(QPointF(2, 2), QPointF(2, 18));
  p.drawLine(QPointF(2, 18), QPointF(18, 18));
  p.setPen(Qt::NoPen);
  const double heights[] = {6, 11, 8, 14};
  for (int i = 0; i < 4; ++i) {
    p.setBrush(i % 2 ? kBlue : kGreen);
    p.drawRect(QRectF(4 + i * 3.6, 17 - heights[i], 2.8, heights[i]));
  }
}

// --- the reader ---

const QColor kNavy(0, 0, 128);

void Triangle(QPainter& p, double tipX, double baseX, double y, double half) {
  p.setPen(RoundPen(kNavy, 1));
  p.setBrush(kNavy);
  p.drawPath(Polygon({{tipX, y}, {baseX, y - half}, {baseX, y + half}}));
}

void CurvedArrow(QPainter& p, bool back) {
  // A step through the history: a hooked arrow.
  p.setPen(RoundPen(kNavy, 2.2));
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  const double sign = back ? 1 : -1;
  const double x0 = back ? 15.5 : 4.5;
  hook.moveTo(x0, 16);
  hook.cubicTo(x0, 5, x0 - sign * 8, 5, x0 - sign * 9.5, 9);
  p.drawPath(hook);
  const double tip = back ? 2 : 18;
  p.setPen(RoundPen(kNavy, 1));
  p.setBrush(kNavy);
  p.drawPath(Polygon({{tip, 10.5}, {tip + sign * 6, 9.5}, {tip + sign * 2.5, 4.5}}));
}

void Leaf(QPainter& p, bool forward) {
  // A page and, on the side the book is leafed to, a large arrowhead.
  if (forward) {
    Sheet(p, QRectF(1.5, 1.5, 11, 17));
    Triangle(p, 19, 11, 10, 6);
  } else {
    Sheet(p, QRectF(7.5, 1.5, 11, 17));
    Triangle(p, 1, 9, 10, 6);
  }
}

}  // namespace

bool PaintBarGlyph(QPainter& painter, int number) {
  using Draw = void (*)(QPainter&);
  struct Row {
    int number;
    Draw draw;
  };
  static constexpr Row kRows[] = {
      {7, NewUser},        {5, LogIn},     {3, Rules},         {1, Signs},         {17, SignNames},
      {12, SignPlacement}, {8, Markings},  {11, MarkingNames}, {13, MarkingRules}, {9, Faults},
      {18, FaultsDrill},   {20, FirstAid}, {16, Competition},  {19, Exam},         {10, Documents},
      {6, Help},           {2, About},     {15, CloseOthers},  {4, Exit},          {14, Report},
  };
  for (const Row& row : kRows) {
    if (row.number != number) continue;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    row.draw(painter);
    painter.restore();
    return true;
  }
  return false;
}

bool PaintReaderGlyph(QPainter& painter, int number) {
  if (number < 1 || number > 6) return false;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  switch (number) {
    case 1:  // to the first page
      painter.setPen(RoundPen(kNavy, 2.4));
      painter.drawLine(QPointF(4, 4), QPointF(4, 16));
      Triangle(painter, 6.5, 16, 10, 6);
      break;
    case 2:  // history back
      CurvedArrow(painter, true);
      break;
    case 3:  // history forward
      CurvedArrow(painter, false);
      break;
    case 4:  // leaf back
      Leaf(painter, false);
      break;
    case 5:  // leaf forward
      Leaf(painter, true);
      break;
    default:  // close
      Cross(painter, QPointF(10, 10), 5.5, QColor(160, 0, 0), 2.8);
      break;
  }
  painter.restore();
  return true;
}

}  // namespace glyphs
