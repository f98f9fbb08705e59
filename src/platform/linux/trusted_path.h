#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/linux/mount_table.h"
#include "platform/untrusted_place.h"

namespace glintwave {

// Walks from "/" down to `folder` itself, the way a removal below it travels: every existing
// folder on the way, `folder` included, must belong to root or to the process's effective user
// and must not be writable by its group or by others (the sticky bit does not help: anyone may
// still create the missing next name). A link on the way is followed only when it belongs to root
// or to that user; it sits in a folder that passed, and its target is walked by the same rule
// from "/". The walk ends well at the first name that does not exist, or that is neither a folder
// nor a link, since nothing below it can then be reached. A file system that an ordinary user
// mounted (one whose mount carries a user_id other than root's, as FUSE's do) answers the walk's
// questions itself, so any place on it is untrusted, whatever owner and mode it claims: the walk
// finds such a mount in the mount table before it looks at anything on it, and refuses at its
// mount point. Each name is opened from the folder that holds it without following it, and judged
// by what fstat says of what was opened: no name is looked up again by its path between the look
// and the next step. Nothing when the way can be trusted; otherwise the first place that cannot.
// The mount table is read afresh for the walk.
std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(const std::string& folder);

// The same walk against mounts read earlier: for a run that walks to many folders, each of whose
// walks would otherwise read the whole table again.
std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(
    const std::string& folder, const Result<std::vector<MountEntry>>& mounts);

// The first mount point, in the mount table's order, at `path` or anywhere below it, with the
// links of the folder that holds `path` resolved: a removal of `path` would reach into that other
// file system. Nothing when there is none, or when the folder that would hold `path` is missing.
std::optional<UntrustedPlace> mountPointAtOrBelow(const std::string& path);

// The path with every link of the folder that holds its last name resolved, as the mount table
// spells mount points; the last name stays as it is, since a removal does not follow it. A
// Failure with the error of realpath when that folder cannot be resolved (ENOENT: it is missing).
Result<std::string> resolvedPath(const std::string& path);

}  // namespace glintwave
