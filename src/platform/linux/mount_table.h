#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace glintwave {

// One line of /proc/self/mountinfo: where a file system is mounted, which device it is, and
// which user mounted it when the file system records one (FUSE's user_id option).
struct MountEntry {
  // Absolute, as the process sees it, with the kernel's octal escapes undone.
  std::string mountPoint;
  dev_t device = 0;
  std::string fileSystemType;
  // The user_id option of the mount or of its file system; nothing when it carries none.
  std::optional<unsigned long> userId;

  // Whether an ordinary user mounted it (a FUSE mount made through fusermount, or by a daemon
  // running as that user): what it answers about its files is that user's word.
  bool mountedByOrdinaryUser() const { return userId && *userId != 0; }

  bool operator==(const MountEntry&) const = default;
};

// The mounts that the text of a mountinfo file lists, in its order. A line that does not have
// the file's shape is left out.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// The mount that holds `path` (absolute, with no link on the way): the one whose mount point is
// the longest that is `path` or lies above it, the last one mounted where several share it;
// nothing when the table has no mount of "/".
const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, std::string_view path);

// The mounts of the calling process's mount namespace; a Failure when /proc/self/mountinfo
// cannot be read.
Result<std::vector<MountEntry>> readMountTable();

}  // namespace glintwave
