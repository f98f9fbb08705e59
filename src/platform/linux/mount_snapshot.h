#pragma once

#include <optional>
#include <vector>

#include "platform/linux/mount_table.h"

namespace glintwave {

// The mount table read once and kept: for a run that looks at the ways to many home folders in a
// short time, where reading /proc/self/mountinfo again for each would cost more than all the
// other looks together. It reads at the first question and never again; it does not decide what
// a mount means.
class MountSnapshot {
 public:
  MountSnapshot() = default;
  MountSnapshot(const MountSnapshot&) = delete;
  MountSnapshot& operator=(const MountSnapshot&) = delete;

  // The mounts as read at the first call; the same Failure every time when they could not be.
  const Result<std::vector<MountEntry>>& mounts() const;

 private:
  mutable std::optional<Result<std::vector<MountEntry>>> mounts_;
};

}  // namespace glintwave
