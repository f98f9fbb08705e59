/*
 * Reads the mount table on first demand and hands out references that last as long as the
 * snapshot.
 */
#include "platform/linux/mount_snapshot.h"

namespace glintwave {

const Result<std::vector<MountEntry>>& MountSnapshot::mounts() const {
  if (!mounts_)
    mounts_ = readMountTable();
  return *mounts_;
}

}  // namespace glintwave
