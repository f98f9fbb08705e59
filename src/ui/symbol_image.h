#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace glintwave {

// The symbols a badge may show.
enum class Symbol { checkmarkCircleFill, xmarkOctagonFill };

// The symbols as shapes laid on the grid of the device's pixels, so that they stay crisp at small
// sizes and at any pixel density: the body's outline is smoothed, while the marks cut out of it
// are made of whole pixels. It knows nothing of what a symbol means, nor where it stands.
class SymbolImage {
 public:
  // The filled outline of a symbol in a square of `pixels` device pixels whose corner is the
  // origin; the marks inside are holes whose edges all lie on whole pixels.
  static QPainterPath outline(Symbol symbol, int pixels);

  // Fills the symbol's outline within a square, in one colour, with its corner moved to the
  // nearest whole device pixel and its side made a whole number of them.
  static void draw(QPainter& painter, Symbol symbol, const QRectF& square, const QColor& color);
};

}  // namespace glintwave
