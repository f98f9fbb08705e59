/*
 * Keeps the full text and cuts it only when asked or painting, so the width at that moment decides
 * what is shown and a resize leaves nothing stale.
 */
#include "ui/elided_label.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/plain_tool_tip.h"

namespace glintwave {

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
  // The label takes the width it is given and never asks its row for more.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
  setToolTip(plainToolTip(text));
  setAccessibleName(text);
  // An unchanged text needs neither a new layout nor a repaint.
  if (text == text_)
    return;
  text_ = text;
  updateGeometry();
  update();
}

QString ElidedLabel::displayedText() const {
  return fontMetrics().elidedText(text_, Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
  // Zero width lets a layout shrink the label below its text; the height stays one line.
  return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, displayedText());
}

}  // namespace glintwave
