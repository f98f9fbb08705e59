#pragma once

#include <QString>

namespace glintwave {

// A tool-tip that shows `text` character for character. Qt renders a tool-tip that looks like
// markup as rich text, so such a text is handed over already escaped.
QString plainToolTip(const QString& text);

}  // namespace glintwave
