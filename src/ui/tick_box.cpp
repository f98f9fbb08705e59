#include "ui/tick_box.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

#include "ui/semantic_color.h"

namespace glintwave {

TickBox::TickBox(QWidget* parent) : QCheckBox(parent) {}

void TickBox::setOpacity(qreal opacity) {
  if (opacity == opacity_)
    return;
  opacity_ = opacity;
  update();
}

void TickBox::paintEvent(QPaintEvent* /*event*/) {
  if (opacity_ >= 1.0) {
    QPainter painter(this);
    drawBox(painter);
    return;
  }
  // Drawn whole into a layer first, then the layer faded: the box's parts overlap, and fading
  // each part on its own would let the ones beneath show through.
  const qreal ratio = devicePixelRatioF();
  QPixmap layer(size() * ratio);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QPainter layerPainter(&layer);
    drawBox(layerPainter);
  }
  QPainter painter(this);
  painter.setOpacity(opacity_);
  painter.drawPixmap(0, 0, layer);
}

// The style's box, with its outline and its tick in the secondary text colour: many styles draw
// them, the disabled ones above all, barely darker than the window (1.7:1 on a white or a dark
// grey window), while the secondary colour keeps well over 3:1, the least a control's shape needs,
// on light and dark palettes alike. The style's own fill still tells a disabled box from another.
void TickBox::drawBox(QPainter& painter) const {
  const QColor ink = semanticColor(SemanticColor::secondary, QApplication::palette(this));
  QStyleOptionButton option;
  initStyleOption(&option);
  option.palette.setColor(QPalette::Disabled, QPalette::Text, ink);
  style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);

  const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ink, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
  painter.restore();
}

}  // namespace glintwave
