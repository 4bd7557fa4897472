#pragma once
// Drawing helpers shared by the button glyphs and the picture tool.

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>

#include <initializer_list>

namespace paintshapes {

// A closed outline through the points, in order.
QPainterPath Polygon(std::initializer_list<QPointF> points);
// A solid pen with round ends and joins.
QPen RoundPen(const QColor& color, double width);

}  // namespace paintshapes
