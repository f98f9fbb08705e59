/*
 * Derives each font from the application's own, multiplying its size by the style's ratio to body
 * text and then setting the weight. A label is handed a finished font instead of choosing a style
 * itself.
 */
#include "ui/text_style.h"

#include <QLabel>

#include <QApplication>

namespace glintwave {

namespace {

// Sizes relative to the body text: a desktop scale sets body at 13, the second title at 17,
// subheadlines at 11 and both captions at 10.
double scaleOf(TextStyle style) {
  switch (style) {
    case TextStyle::body:
      return 1.0;
    case TextStyle::title2:
      return 17.0 / 13.0;
    case TextStyle::subheadline:
      return 11.0 / 13.0;
    case TextStyle::caption:
    case TextStyle::caption2:
      return 10.0 / 13.0;
  }
  return 1.0;
}

QFont::Weight qtWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::regular:
      return QFont::Normal;
    case FontWeight::medium:
      return QFont::Medium;
    case FontWeight::bold:
      return QFont::Bold;
  }
  return QFont::Normal;
}

}  // namespace

QFont textFont(TextStyle style, FontWeight weight) {
  QFont font = QApplication::font();
  const double scale = scaleOf(style);
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * scale);
  } else {
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead.
    // Pixel sizes are whole numbers: 16 scaled by 17/13 is 20.92 and becomes 21.
    font.setPixelSize(qRound(font.pixelSize() * scale));
  }
  font.setWeight(qtWeight(weight));
  return font;
}

QLabel* plainLabel(QWidget* parent, const char* name, const QFont& font) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  return label;
}

}  // namespace glintwave
