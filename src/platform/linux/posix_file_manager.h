#pragma once

#include "platform/file_manager.h"
#include "platform/linux/mount_snapshot.h"

namespace glintwave {

// The file manager of the real file system, built on POSIX calls and std::filesystem. It holds
// no state of its own: its walks read the mount table afresh, or, when it is given a snapshot,
// take the mounts from that snapshot, which its owner keeps for the run.
class PosixFileManager final : public FileManager {
 public:
  PosixFileManager() = default;
  explicit PosixFileManager(const MountSnapshot& mounts) : mounts_(&mounts) {}

  bool fileExists(const std::string& path) const override;
  Result<bool> examine(const std::string& path) const override;
  bool directoryExists(const std::string& path) const override;
  std::optional<std::vector<std::string>> contentsOfDirectory(
      const std::string& path) const override;
  [[nodiscard]] std::optional<Failure> removeItem(const std::string& path) override;
  [[nodiscard]] std::optional<Failure> removeItemMeasuring(const std::string& path,
                                                           std::uint64_t& freedBytes) override;
  Result<std::uint64_t> diskUsage(const std::vector<std::string>& paths) const override;
  [[nodiscard]] std::optional<Failure> removeFile(const std::string& path) override;
  [[nodiscard]] std::optional<Failure> removeEmptyDirectory(const std::string& path) override;
  bool removesWithRootRights() const override;
  [[nodiscard]] std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(
      const std::string& folder) const override;
  [[nodiscard]] std::optional<UntrustedPlace> mountPointAtOrBelow(
      const std::string& path) const override;

 private:
  const MountSnapshot* mounts_ = nullptr;
};

}  // namespace glintwave
