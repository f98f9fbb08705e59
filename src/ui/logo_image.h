#pragma once

#include <QImage>

namespace glintwave {

// The program's logo from its compiled-in resource, decoded by the built-in PNG reader alone, so
// that no image plugin is looked for or loaded; a null image when the resource is missing.
QImage logoImage();

}  // namespace glintwave
