#include "ui/tick_box.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace glintwave {

TickBox::TickBox(QWidget* parent) : QCheckBox(parent) {}

void TickBox::setOpacity(qreal opacity) {
  if (opacity == opacity_)
    return;
  opacity_ = opacity;
  update();
}

void TickBox::paintEvent(QPaintEvent* event) {
  if (opacity_ >= 1.0) {
    QCheckBox::paintEvent(event);
    return;
  }
  // Drawn whole into a layer first, then the layer faded: the box's parts overlap, and fading
  // each part on its own would let the ones beneath show through.
  const qreal ratio = devicePixelRatioF();
  QPixmap layer(size() * ratio);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QStylePainter layerPainter(&layer, this);
    QStyleOptionButton option;
    initStyleOption(&option);
    layerPainter.drawControl(QStyle::CE_CheckBox, option);
  }
  QPainter painter(this);
  painter.setOpacity(opacity_);
  painter.drawPixmap(0, 0, layer);
}

}  // namespace glintwave
