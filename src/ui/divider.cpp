/*
 * Fills a fixed one-pixel height with the palette's text colour at 15% opacity, looked up at each
 * paint.
 */
#include "ui/divider.h"

#include <QPainter>

namespace glintwave {

Divider::Divider(QWidget* parent) : QWidget(parent) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
  QColor line = palette().color(QPalette::WindowText);
  line.setAlphaF(0.15f);
  QPainter(this).fillRect(rect(), line);
}

}  // namespace glintwave
