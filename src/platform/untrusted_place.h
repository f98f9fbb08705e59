#pragma once

#include <string>

namespace glintwave {

// A place on the way to a folder that the process must not pass through when it removes entries
// below that folder: someone other than root and the process's own user could change what the
// way leads to.
struct [[nodiscard]] UntrustedPlace {
  enum class Kind {
    // A folder that is not root's or the process user's, or that its group or others may write;
    // or a link that is not root's or the process user's.
    changeableByOthers,
    // A place that could not be examined, or a way through too many links.
    uncheckable,
    // The mount point of another file system at or below what would be removed.
    anotherFileSystem,
  };

  Kind kind;
  std::string path;

  // One sentence for the user that names the place and says that nothing was removed.
  std::string description() const;

  bool operator==(const UntrustedPlace&) const = default;
};

}  // namespace glintwave
