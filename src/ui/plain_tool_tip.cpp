/*
 * Passes plain text through unchanged and escapes markup-like text, keeping its spaces and line
 * breaks.
 */
#include "ui/plain_tool_tip.h"

#include <QTextDocument>

namespace glintwave {

QString plainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text))
    return text;
  return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

}  // namespace glintwave
