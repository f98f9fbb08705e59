#include "platform/linux/posix_file_manager.h"

#include "platform/linux/disk_usage.h"
#include "platform/linux/trusted_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <memory>

namespace glintwave {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// How often a removal walks again after an entry vanished under it.
constexpr int kWalksPastVanishedEntries = 16;

Failure removalError(const std::string& path, std::error_code code) {
  return {"\u201C" + path + "\u201D could not be removed: " + code.message() + ".", code};
}

}  // namespace

bool PosixFileManager::fileExists(const std::string& path) const {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

Result<bool> PosixFileManager::examine(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0)
    return true;
  if (errno == ENOENT || errno == ENOTDIR)
    return false;
  const std::error_code code(errno, std::generic_category());
  return Failure{"\u201C" + path + "\u201D cannot be examined: " + code.message() + ".", code};
}

bool PosixFileManager::directoryExists(const std::string& path) const {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::vector<std::string>> PosixFileManager::contentsOfDirectory(
    const std::string& path) const {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir)
    return std::nullopt;
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      names.emplace_back(name);
  }
  if (errno != 0)
    return std::nullopt;
  return names;
}

std::optional<Failure> PosixFileManager::removeItem(const std::string& path) {
  // libstdc++ descends with openat(O_NOFOLLOW | O_DIRECTORY) and removes with unlinkat, so a
  // folder swapped for a link during the walk is unlinked, never entered. It stops at an entry
  // that vanished under it (another remover took it first), so the walk starts again over what is
  // left; whatever is still there after the last walk is for the caller's check to find.
  const auto vanished = std::errc::no_such_file_or_directory;
  std::error_code code;
  for (int walk = 0; walk < kWalksPastVanishedEntries; ++walk) {
    code.clear();
    std::filesystem::remove_all(path, code);
    if (code != vanished)
      break;
  }
  if (!code || code == vanished)
    return std::nullopt;
  return removalError(path, code);
}

std::optional<Failure> PosixFileManager::removeItemMeasuring(const std::string& path,
                                                             std::uint64_t& freedBytes) {
  return removeMeasuring(path, freedBytes);
}

Result<std::uint64_t> PosixFileManager::diskUsage(const std::vector<std::string>& paths) const {
  return glintwave::diskUsage(paths);
}

std::optional<Failure> PosixFileManager::removeFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0)
    return std::nullopt;
  return removalError(path, std::error_code(errno, std::generic_category()));
}

std::optional<Failure> PosixFileManager::removeEmptyDirectory(const std::string& path) {
  if (::rmdir(path.c_str()) == 0)
    return std::nullopt;
  return removalError(path, std::error_code(errno, std::generic_category()));
}

bool PosixFileManager::removesWithRootRights() const {
  return ::geteuid() == 0;
}

std::optional<UntrustedPlace> PosixFileManager::untrustedPlaceOnTheWayTo(
    const std::string& folder) const {
  if (mounts_)
    return glintwave::untrustedPlaceOnTheWayTo(folder, mounts_->mounts());
  return glintwave::untrustedPlaceOnTheWayTo(folder);
}

std::optional<UntrustedPlace> PosixFileManager::mountPointAtOrBelow(const std::string& path) const {
  return glintwave::mountPointAtOrBelow(path);
}

}  // namespace glintwave
