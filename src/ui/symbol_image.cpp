#include "ui/symbol_image.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace glintwave {

namespace {

// An octagon whose four straight sides lie on the square's edges, so they fall on whole pixels.
QPainterPath octagon(int pixels) {
  QPainterPath shape;
  const qreal half = pixels / 2.0;
  const QPointF centre(half, half);
  const qreal radius = half / std::cos(M_PI / 8);
  for (int corner = 0; corner < 8; ++corner) {
    const qreal angle = M_PI / 8 + corner * M_PI / 4;
    const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    corner == 0 ? shape.moveTo(point) : shape.lineTo(point);
  }
  shape.closeSubpath();
  return shape;
}

// A mark is drawn as a pen of `width` × `width` pixels that steps one pixel at a time along
// diagonals, so every edge of it is a pixel's edge and no pixel of it is half covered.
class PixelMark {
 public:
  explicit PixelMark(int width) : width_(width) { path_.setFillRule(Qt::WindingFill); }

  // Steps `steps` times from `from`, one pixel right and one pixel down (dy 1) or up (dy -1).
  QPoint diagonal(QPoint from, int steps, int dy) {
    for (int step = 0; step <= steps; ++step)
      path_.addRect(QRect(from + QPoint(step, step * dy), QSize(width_, width_)));
    return from + QPoint(steps, steps * dy);
  }

  QPainterPath path() const { return path_.simplified(); }

 private:
  int width_;
  QPainterPath path_;
};

// The pen of the marks: about an eighth of the symbol, and never less than one pixel.
int markWidth(int pixels) {
  return std::max(1, static_cast<int>(std::lround(pixels * 0.12)));
}

// Where a mark of `extent` pixels starts so that it stands in the middle of `pixels`.
int centred(int pixels, int extent) {
  return (pixels - extent) / 2;
}

QPainterPath crossMark(int pixels) {
  const int width = markWidth(pixels);
  // The span is as odd or even as the square, so the cross stands exactly in the middle and the
  // two strokes mirror each other.
  int span = std::max(width + 1, static_cast<int>(std::lround(pixels * 0.44)));
  span += (pixels - span) % 2;
  const int start = centred(pixels, span);
  const int steps = span - width;
  PixelMark mark(width);
  mark.diagonal({start, start}, steps, 1);
  mark.diagonal({start, start + steps}, steps, -1);
  return mark.path();
}

QPainterPath checkMark(int pixels) {
  const int width = markWidth(pixels);
  // A short stroke down to the right, then a stroke twice as long up to the right.
  const int shortSteps = std::max(1, static_cast<int>(std::lround(pixels * 0.14)));
  const int longSteps = 2 * shortSteps;
  const int left = centred(pixels, shortSteps + longSteps + width);
  const int top = centred(pixels, longSteps + width);
  PixelMark mark(width);
  const QPoint bottom = mark.diagonal({left, top + longSteps - shortSteps}, shortSteps, 1);
  mark.diagonal(bottom, longSteps, -1);
  return mark.path();
}

}  // namespace

QPainterPath SymbolImage::outline(Symbol symbol, int pixels) {
  if (symbol == Symbol::checkmarkCircleFill) {
    QPainterPath body;
    body.addEllipse(QRectF(0, 0, pixels, pixels));
    return body.subtracted(checkMark(pixels));
  }
  return octagon(pixels).subtracted(crossMark(pixels));
}

void SymbolImage::draw(QPainter& painter, Symbol symbol, const QRectF& square,
                       const QColor& color) {
  // The square as it lands on the device, whatever the pixel density and however the painter was
  // redirected to get there, moved and sized to whole pixels.
  const QTransform toDevice = painter.deviceTransform();
  const QRectF onDevice = toDevice.mapRect(square);
  const int pixels = std::max(1, static_cast<int>(std::lround(onDevice.width())));
  const QTransform toCorner =
      QTransform::fromTranslate(std::round(onDevice.left()), std::round(onDevice.top()));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // From here on one unit is one device pixel, counted from the square's corner.
  painter.setWorldTransform(toCorner * toDevice.inverted() * painter.worldTransform());
  painter.fillPath(outline(symbol, pixels), color);
  painter.restore();
}

}  // namespace glintwave
