#pragma once
// Small drawing helpers shared by the sign, marking and scene painters.

#include "widgets/paintshapes.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <initializer_list>

namespace drawpictures {

inline const QColor kRed(205, 30, 35);
inline const QColor kBlue(20, 85, 170);
inline const QColor kYellow(255, 204, 0);
inline const QColor kOrange(255, 140, 0);
inline const QColor kBlack(25, 25, 25);
inline const QColor kWhite(255, 255, 255);
inline const QColor kGreen(30, 140, 60);

QImage TransparentCanvas(int width, int height);

// Makes a picture fit one GIF palette exactly: pixels are either fully
// transparent or opaque, and at most `maxColours` opaque colours remain (the
// most frequent ones; rarer edge shades go to their nearest kept colour).
// Without this the 256-colour reduction of a picture with many shades can
// lose its transparent colour.
QImage ReduceForGif(const QImage& image, int maxColours = 255);
void PrepareSmooth(QPainter& p);

using paintshapes::Polygon;
using paintshapes::RoundPen;
QFont BoldFont(double pixelSize);

// Text centred in `box`, bold, in the given pixel size.
void CentredText(QPainter& p, const QRectF& box, const QString& text, double pixelSize,
                 const QColor& color);

// A straight arrow whose head ends at `tip`.
void Arrow(QPainter& p, QPointF from, QPointF tip, double width, const QColor& color);
// A shaft along `shaft` with a head that begins where the shaft ends and
// points the way the shaft leaves off.
void PathArrow(QPainter& p, const QPainterPath& shaft, double width, const QColor& color);

// Simple side views and figures, scaled into `box`.
void CarSide(QPainter& p, const QRectF& box, const QColor& body, const QColor& window);
void CarFront(QPainter& p, const QRectF& box, const QColor& body);
void TruckSide(QPainter& p, const QRectF& box, const QColor& body);
void BusSide(QPainter& p, const QRectF& box, const QColor& body, const QColor& window);
void TramSide(QPainter& p, const QRectF& box, const QColor& body, const QColor& window);
void Locomotive(QPainter& p, const QRectF& box, const QColor& body);
void Bicycle(QPainter& p, const QRectF& box, const QColor& color);
// A walking figure standing in `box` (head at the top, feet at the bottom).
void Person(QPainter& p, const QRectF& box, const QColor& color);
void Wheelchair(QPainter& p, const QRectF& box, const QColor& color);
void Hammer(QPainter& p, QPointF centre, double length, double angleDegrees, const QColor& color);

}  // namespace drawpictures
