#include "platform/linux/trusted_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/linux/mount_table.h"

namespace glintwave {

namespace {

// As many links as the kernel follows in one lookup before it gives up with ELOOP.
constexpr int kMostLinks = 40;

// The names of an absolute or relative path, without empty ones and ".".
std::deque<std::string> namesOf(std::string_view path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty() && name != ".")
      names.emplace_back(name);
    start = end + 1;
  }
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string path;
  for (const auto& name : names)
    path += "/" + name;
  return path.empty() ? "/" : path;
}

bool ownedByTrustedUser(const struct stat& info) {
  return info.st_uid == 0 || info.st_uid == ::geteuid();
}

bool trustedFolder(const struct stat& info) {
  return ownedByTrustedUser(info) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::string> linkTarget(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length < 0 || static_cast<std::size_t>(length) >= target.size())
    return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// The devices of the file systems that ordinary users mounted. Their owners answer every lstat
// below them as they please ("root's, 0755"), so nothing on them is trusted, whatever it says.
std::set<dev_t> devicesMountedByOrdinaryUsers(const std::vector<MountEntry>& mounts) {
  std::set<dev_t> devices;
  for (const auto& mount : mounts) {
    if (mount.mountedByOrdinaryUser())
      devices.insert(mount.device);
  }
  return devices;
}

// The user's mount that holds `path`, which the walk must not even look at: its server may keep
// the look waiting for ever, and no signal ends a process while it waits.
const MountEntry* userMountHolding(const std::vector<MountEntry>& mounts, const std::string& path) {
  const MountEntry* mount = mountHolding(mounts, path);
  return mount && mount->mountedByOrdinaryUser() ? mount : nullptr;
}

UntrustedPlace mountTableUncheckable() {
  return {UntrustedPlace::Kind::uncheckable, "/proc/self/mountinfo"};
}

struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

}  // namespace

Result<std::string> resolvedPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  const std::unique_ptr<char, FreeDeleter> resolved(::realpath(parent.c_str(), nullptr));
  if (!resolved)
    return Failure{"\u201C" + parent + "\u201D cannot be resolved",
                   std::error_code(errno, std::generic_category())};
  const std::string folder = resolved.get();
  if (name.empty() || name == ".")
    return folder;
  return (folder == "/" ? "" : folder) + "/" + name;
}

std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(const std::string& folder) {
  return untrustedPlaceOnTheWayTo(folder, readMountTable());
}

std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(
    const std::string& folder, const Result<std::vector<MountEntry>>& mounts) {
  if (!folder.starts_with('/'))
    return UntrustedPlace{UntrustedPlace::Kind::uncheckable, folder};
  if (!mounts)
    return mountTableUncheckable();
  const std::set<dev_t> untrustedDevices = devicesMountedByOrdinaryUsers(*mounts);
  const auto trusted = [&](const struct stat& info) {
    return !untrustedDevices.contains(info.st_dev);
  };

  struct stat info {};
  if (::lstat("/", &info) != 0)
    return UntrustedPlace{UntrustedPlace::Kind::uncheckable, "/"};
  if (!trustedFolder(info) || !trusted(info))
    return UntrustedPlace{UntrustedPlace::Kind::changeableByOthers, "/"};

  // `reached` is the folder the walk stands in, with every link on the way to it resolved, so a
  // ".." that follows simply steps back out of it.
  std::vector<std::string> reached;
  std::deque<std::string> ahead = namesOf(folder);
  int links = 0;
  while (!ahead.empty()) {
    const std::string name = std::move(ahead.front());
    ahead.pop_front();
    if (name == "..") {
      if (!reached.empty())
        reached.pop_back();
      continue;
    }
    reached.push_back(name);
    const std::string path = joined(reached);
    if (const MountEntry* mount = userMountHolding(*mounts, path))
      return UntrustedPlace{UntrustedPlace::Kind::changeableByOthers, mount->mountPoint};
    if (::lstat(path.c_str(), &info) != 0) {
      // Only a trusted user may create the missing name, in the trusted folder that holds it.
      if (errno == ENOENT)
        return std::nullopt;
      return UntrustedPlace{UntrustedPlace::Kind::uncheckable, path};
    }
    if (!trusted(info))
      return UntrustedPlace{UntrustedPlace::Kind::changeableByOthers, path};
    if (S_ISDIR(info.st_mode)) {
      if (!trustedFolder(info))
        return UntrustedPlace{UntrustedPlace::Kind::changeableByOthers, path};
      continue;
    }
    if (!S_ISLNK(info.st_mode))
      return std::nullopt;
    if (!ownedByTrustedUser(info))
      return UntrustedPlace{UntrustedPlace::Kind::changeableByOthers, path};
    const auto target = linkTarget(path);
    if (!target || ++links > kMostLinks)
      return UntrustedPlace{UntrustedPlace::Kind::uncheckable, path};
    reached.pop_back();
    if (target->starts_with('/'))
      reached.clear();
    auto targetNames = namesOf(*target);
    ahead.insert(ahead.begin(), targetNames.begin(), targetNames.end());
  }
  return std::nullopt;
}

std::optional<UntrustedPlace> mountPointAtOrBelow(const std::string& path) {
  if (!path.starts_with('/'))
    return UntrustedPlace{UntrustedPlace::Kind::uncheckable, path};
  const auto location = resolvedPath(path);
  if (!location) {
    // Nothing is removed below a folder that does not exist.
    const auto missing = std::errc::no_such_file_or_directory,
               notAFolder = std::errc::not_a_directory;
    if (location.failure().code == missing || location.failure().code == notAFolder)
      return std::nullopt;
    return UntrustedPlace{UntrustedPlace::Kind::uncheckable, path};
  }
  const auto mounts = readMountTable();
  if (!mounts)
    return mountTableUncheckable();
  const std::string below = *location == "/" ? "/" : *location + "/";
  for (const auto& mount : *mounts) {
    if (mount.mountPoint == *location || mount.mountPoint.starts_with(below))
      return UntrustedPlace{UntrustedPlace::Kind::anotherFileSystem, mount.mountPoint};
  }
  return std::nullopt;
}

}  // namespace glintwave
