#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace glintwave::testing {

// The relative luminance of a colour, as the Web Content Accessibility Guidelines define it.
inline double relativeLuminance(const QColor& color) {
  const auto channel = [](double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

// The contrast ratio of two opaque colours: 1 for the same colour, 21 for black on white.
inline double contrast(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour, however transparent, as it shows once drawn over an opaque background.
inline QColor over(const QColor& ink, const QColor& background) {
  const double alpha = ink.alphaF();
  return QColor::fromRgbF(
      static_cast<float>(alpha * ink.redF() + (1 - alpha) * background.redF()),
      static_cast<float>(alpha * ink.greenF() + (1 - alpha) * background.greenF()),
      static_cast<float>(alpha * ink.blueF() + (1 - alpha) * background.blueF()));
}

}  // namespace glintwave::testing
