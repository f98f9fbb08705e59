#pragma once

#include <QWidget>

namespace glintwave {

// A thin horizontal separator line across the width it is given, in a faint shade of the text
// colour so it shows on light and dark windows alike. It holds nothing and reacts to nothing.
class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace glintwave
