#pragma once

#include <optional>
#include <string>

#include "platform/untrusted_place.h"

namespace glintwave {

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
