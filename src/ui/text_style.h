#pragma once

#include <QFont>

class QLabel;
class QWidget;

namespace glintwave {

// The text styles the views use, by role.
enum class TextStyle { body, title2, subheadline, caption, caption2 };

enum class FontWeight { regular, medium, bold };

// The font of a text style: the platform's own font, scaled from its size (which is the body size)
// in the proportions of a desktop type scale, at the given weight.
QFont textFont(TextStyle style, FontWeight weight = FontWeight::regular);

// A label of `parent` that shows its text as written, never as markup, in `font`, named for the
// tests and the accessibility tree.
QLabel* plainLabel(QWidget* parent, const char* name, const QFont& font);

}  // namespace glintwave
