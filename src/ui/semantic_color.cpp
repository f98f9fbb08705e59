#include "ui/semantic_color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace glintwave {

namespace {

// A little above 4.5:1, the least for normal text, so that rounding to the screen's 8 bits per
// channel never takes a colour below it.
constexpr double kLeastContrast = 4.6;

double relativeLuminance(const QColor& color) {
  const auto channel = [](double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(const QColor& background) {
  return background.lightness() < 128;
}

// The hue a meaning starts from on a light or on a dark background.
QColor preferredHue(SemanticColor color, bool dark) {
  if (color == SemanticColor::red)
    return dark ? QColor(0xff, 0x8a, 0x80) : QColor(0xb3, 0x26, 0x1e);
  return dark ? QColor(0x4c, 0xd9, 0x64) : QColor(0x13, 0x72, 0x2f);
}

// The hue made darker on light backgrounds, lighter on dark ones, one step of lightness at a time,
// until it keeps the least contrast against every colour it may be drawn on. A background that
// lies between light and dark, where no red or green reaches it, gets the strongest one there is.
QColor readableOn(SemanticColor color, const std::vector<QColor>& backgrounds) {
  const auto darkest = std::ranges::min(backgrounds, {}, relativeLuminance);
  const auto lightest = std::ranges::max(backgrounds, {}, relativeLuminance);
  const bool dark = isDark(lightest);
  const QColor hue = preferredHue(color, dark);
  const auto weakest = [&](const QColor& candidate) {
    return std::min(contrast(candidate, darkest), contrast(candidate, lightest));
  };
  QColor best = hue;
  for (int step = 0; step <= 255; ++step) {
    const int lightness = hue.lightness() + (dark ? step : -step);
    if (lightness < 0 || lightness > 255)
      break;
    // The hue itself first, exactly as chosen: a round trip through HSL may shift a channel.
    const QColor candidate =
        step == 0 ? hue : QColor::fromHsl(hue.hslHue(), hue.hslSaturation(), lightness);
    if (weakest(candidate) > weakest(best))
      best = candidate;
    if (weakest(candidate) >= kLeastContrast)
      return candidate;
  }
  return best;
}

// The colours of a button's face behind its label's words, as its style paints it at its size.
std::vector<QColor> faceOf(const QAbstractButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  const QSize size = button.size().expandedTo(button.sizeHint());
  option.rect = QRect(QPoint(), size);
  QImage face(size, QImage::Format_RGB32);
  face.fill(button.palette().color(QPalette::Window));
  {
    QPainter painter(&face);
    button.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &button);
  }
  // Where the label's words stand: the face's bevel and frame around them do not matter.
  const QRect contents =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  const QRect label =
      button.fontMetrics().boundingRect(contents, Qt::AlignCenter, button.text()) & face.rect();
  std::vector<QColor> colours;
  for (int y = label.top(); y <= label.bottom(); ++y) {
    for (int x = label.left(); x <= label.right(); ++x)
      colours.push_back(face.pixelColor(x, y));
  }
  if (colours.empty())
    colours.push_back(button.palette().color(QPalette::Button));
  return colours;
}

void setInk(QWidget& widget, const QColor& value) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, value);
  palette.setColor(QPalette::Text, value);
  palette.setColor(QPalette::ButtonText, value);
  widget.setPalette(palette);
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
    case SemanticColor::red:
    case SemanticColor::green:
      return readableOn(color, {palette.color(QPalette::Window)});
  }
  return palette.color(QPalette::WindowText);
}

void setTextColor(QWidget& widget, SemanticColor color) {
  setInk(widget, semanticColor(color, QApplication::palette(&widget)));
}

void setButtonTextColor(QAbstractButton& button, SemanticColor color) {
  if (color != SemanticColor::red && color != SemanticColor::green) {
    setTextColor(button, color);
    return;
  }
  setInk(button, readableOn(color, faceOf(button)));
}

}  // namespace glintwave
