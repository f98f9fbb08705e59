#include "ui/symbol_image.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>

namespace glintwave {

namespace {

QPainterPath strokeOutline(const QPainterPath& line, qreal width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(line);
}

QPainterPath octagon(const QRectF& square) {
  QPainterPath shape;
  const QPointF centre = square.center();
  const qreal radius = square.width() / 2 / std::cos(M_PI / 8);
  for (int corner = 0; corner < 8; ++corner) {
    const qreal angle = M_PI / 8 + corner * M_PI / 4;
    const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    corner == 0 ? shape.moveTo(point) : shape.lineTo(point);
  }
  shape.closeSubpath();
  return shape;
}

}  // namespace

QPainterPath SymbolImage::outline(Symbol symbol, const QRectF& square) {
  const qreal size = square.width();
  const auto at = [&](qreal x, qreal y) { return square.topLeft() + QPointF(x, y) * size; };
  QPainterPath body;
  QPainterPath mark;
  if (symbol == Symbol::checkmarkCircleFill) {
    body.addEllipse(square);
    mark.moveTo(at(0.28, 0.52));
    mark.lineTo(at(0.44, 0.68));
    mark.lineTo(at(0.72, 0.34));
  } else {
    body = octagon(square);
    mark.moveTo(at(0.34, 0.34));
    mark.lineTo(at(0.66, 0.66));
    mark.moveTo(at(0.66, 0.34));
    mark.lineTo(at(0.34, 0.66));
  }
  return body.subtracted(strokeOutline(mark, size * 0.12));
}

void SymbolImage::draw(QPainter& painter, Symbol symbol, const QRectF& square,
                       const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(outline(symbol, square.adjusted(0.5, 0.5, -0.5, -0.5)));
  painter.restore();
}

}  // namespace glintwave
