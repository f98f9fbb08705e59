#pragma once

#include <optional>
#include <string>

namespace glintwave {

// A place on the way to a folder that the process must not pass through when it removes entries
// below that folder: someone other than root and the process's own user could change what the
// way leads to.
struct UntrustedPlace {
  enum class Kind {
    // A folder that is not root's or the process user's, or that its group or others may write;
    // or a link that is not root's or the process user's.
    changeableByOthers,
    // A place that could not be examined, or a way through too many links.
    uncheckable,
  };

  Kind kind;
  std::string path;

  // One sentence for the user that names the place and says that nothing was removed.
  std::string description() const;

  bool operator==(const UntrustedPlace&) const = default;
};

// Walks from "/" down to `folder` itself, the way a removal below it travels: every existing
// folder on the way, `folder` included, must belong to root or to the process's effective user
// and must not be writable by its group or by others (the sticky bit does not help: anyone may
// still create the missing next name). A link on the way is followed only when it belongs to root
// or to that user; it sits in a folder that passed, and its target is walked by the same rule
// from "/". The walk ends well at the first name that does not exist, or that is neither a folder
// nor a link, since nothing below it can then be reached. Nothing when the way can be trusted;
// otherwise the first place that cannot.
std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(const std::string& folder);

}  // namespace glintwave
