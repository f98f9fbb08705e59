#pragma once

#include <QPainterPath>
#include <QWidget>

namespace glintwave {

// The symbols a badge may show.
enum class Symbol { checkmarkCircleFill, xmarkOctagonFill };

// A symbol drawn as a vector shape in the widget's text colour, sized to its font, so it stays
// crisp at any scale. It knows nothing of what the symbol means.
class SymbolImage : public QWidget {
 public:
  explicit SymbolImage(QWidget* parent = nullptr);

  void setSymbol(Symbol symbol);
  Symbol symbol() const { return symbol_; }

  // The filled outline of a symbol within a square; the marks inside are holes.
  static QPainterPath outline(Symbol symbol, const QRectF& square);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Symbol symbol_ = Symbol::checkmarkCircleFill;
};

}  // namespace glintwave
