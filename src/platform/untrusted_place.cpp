/*
 * Builds the user's sentence from the quoted path and an ending chosen by kind.
 */
#include "platform/untrusted_place.h"

namespace glintwave {

std::string UntrustedPlace::description() const {
  const std::string place = "\u201C" + path + "\u201D";
  switch (kind) {
    case Kind::changeableByOthers:
      return place + " can be changed by other users; nothing was removed";
    case Kind::uncheckable:
      return place + " cannot be checked; nothing was removed";
    case Kind::anotherFileSystem:
      return place + " is the mount point of another file system; nothing was removed";
  }
  // Only a kind outside the enumerators gets here, leaving the quoted path alone.
  return place;
}

}  // namespace glintwave
