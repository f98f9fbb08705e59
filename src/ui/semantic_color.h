#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace glintwave {

// The colours the views use, by meaning rather than by value.
enum class SemanticColor { primary, secondary, red, green };

// The colour for a meaning under a palette: primary and secondary come from the palette's text
// colour, so dark themes work; red and green are chosen to stay readable on the palette's window
// colour, light or dark.
QColor semanticColor(SemanticColor color, const QPalette& palette);

// Gives a widget's text (and whatever it draws in its text colour) the colour for a meaning under
// the application's palette.
void setTextColor(QWidget& widget, SemanticColor color);

}  // namespace glintwave
