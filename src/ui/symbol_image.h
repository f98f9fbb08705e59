#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace glintwave {

// The symbols a badge may show.
enum class Symbol { checkmarkCircleFill, xmarkOctagonFill };

// The symbols as vector shapes, so they stay crisp at any scale. It knows nothing of what a
// symbol means, nor where it stands.
class SymbolImage {
 public:
  // The filled outline of a symbol within a square; the marks inside are holes.
  static QPainterPath outline(Symbol symbol, const QRectF& square);

  // Fills the symbol's outline within a square, in one colour, with smooth edges.
  static void draw(QPainter& painter, Symbol symbol, const QRectF& square, const QColor& color);
};

}  // namespace glintwave
