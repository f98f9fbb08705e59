#pragma once

#include <QColor>
#include <QPalette>

class QAbstractButton;
class QWidget;

namespace glintwave {

// The colours the views use, by meaning rather than by value.
enum class SemanticColor { primary, secondary, red, green };

// The colour for a meaning under a palette, for a text drawn on the palette's window colour:
// primary and secondary come from the palette's text colour, so dark themes work; red and green
// are made at least 4.5:1 against that window colour, light, mid-grey or dark.
QColor semanticColor(SemanticColor color, const QPalette& palette);

// Gives a widget's text (and whatever it draws in its text colour) the colour for a meaning under
// the application's palette, for a widget drawn on the window's background.
void setTextColor(QWidget& widget, SemanticColor color);

// Gives a push button's label the colour for a meaning, made readable on the button's face as its
// style paints it, which may be shaded and lighter or darker than the palette's button colour.
void setButtonTextColor(QAbstractButton& button, SemanticColor color);

}  // namespace glintwave
