#include "ui/logo_image.h"

#include <QFile>
#include <QImageReader>

namespace glintwave {

QImage logoImage() {
  QFile file(QStringLiteral(":/logo.png"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  // Read from a device with its format named and guessing off: a reader given a file name asks
  // every installed image plugin whether it knows the suffix or the content.
  QImageReader reader(&file, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace glintwave
