#include "ui/semantic_color.h"

#include <QApplication>
#include <QWidget>

namespace glintwave {

namespace {

bool isDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < 128;
}

}  // namespace

QColor semanticColor(SemanticColor color, const QPalette& palette) {
  switch (color) {
    case SemanticColor::primary:
      return palette.color(QPalette::WindowText);
    case SemanticColor::secondary: {
      QColor text = palette.color(QPalette::WindowText);
      text.setAlphaF(0.6f);
      return text;
    }
    // Each pair keeps a contrast of at least 4.5:1 against a white or a near-black window, and
    // against the lighter grey of a dark palette's buttons, where the alert's "Uninstall" is red.
    case SemanticColor::red:
      return isDark(palette) ? QColor(0xff, 0x8a, 0x80) : QColor(0xb3, 0x26, 0x1e);
    case SemanticColor::green:
      return isDark(palette) ? QColor(0x4c, 0xd9, 0x64) : QColor(0x13, 0x72, 0x2f);
  }
  return palette.color(QPalette::WindowText);
}

void setTextColor(QWidget& widget, SemanticColor color) {
  QPalette palette = widget.palette();
  const QColor value = semanticColor(color, QApplication::palette(&widget));
  palette.setColor(QPalette::WindowText, value);
  palette.setColor(QPalette::Text, value);
  palette.setColor(QPalette::ButtonText, value);
  widget.setPalette(palette);
}

}  // namespace glintwave
