#pragma once

#include <QCheckBox>

class QPainter;

namespace glintwave {

// A check box that can be drawn faded to an opacity, as a whole, the way a layer is faded, and
// whose outline and tick stand out from the window whether it is enabled or not; it draws itself
// and leaves what it means to its owner.
class TickBox : public QCheckBox {
 public:
  explicit TickBox(QWidget* parent = nullptr);

  void setOpacity(qreal opacity);
  qreal opacity() const { return opacity_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void drawBox(QPainter& painter) const;

  qreal opacity_ = 1.0;
};

}  // namespace glintwave
