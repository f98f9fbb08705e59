#include "platform/linux/trusted_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <vector>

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

}  // namespace

std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(const std::string& folder) {
  if (!folder.starts_with('/'))
    return UntrustedPlace{UntrustedPlace::Kind::uncheckable, folder};

  struct stat info {};
  if (::lstat("/", &info) != 0)
    return UntrustedPlace{UntrustedPlace::Kind::uncheckable, "/"};
  if (!trustedFolder(info))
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
    if (::lstat(path.c_str(), &info) != 0) {
      // Only a trusted user may create the missing name, in the trusted folder that holds it.
      if (errno == ENOENT)
        return std::nullopt;
      return UntrustedPlace{UntrustedPlace::Kind::uncheckable, path};
    }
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

}  // namespace glintwave
