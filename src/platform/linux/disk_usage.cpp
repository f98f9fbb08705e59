#include "platform/linux/disk_usage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <utility>

namespace glintwave {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

using Directory = std::unique_ptr<DIR, DirCloser>;

std::error_code lastError() {
  return {errno, std::generic_category()};
}

// Adds up the blocks of the entries it is shown, as du does: a file (not a folder) that has
// more than one hard link is counted the first time only. A link seen before is remembered even
// once a removal has taken its other names away, so it never counts twice.
class BlockCount {
 public:
  void add(const struct stat& info) {
    const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
    if (!linked_.empty() && linked_.contains(key))
      return;
    if (info.st_nlink > 1 && !S_ISDIR(info.st_mode))
      linked_.insert(key);
    bytes_ += static_cast<std::uint64_t>(info.st_blocks) * 512u;
  }

  std::uint64_t bytes() const { return bytes_; }

 private:
  std::set<std::pair<dev_t, ino_t>> linked_;
  std::uint64_t bytes_ = 0;
};

// Opens the folder `name` below `parent` without following a link; null with errno set otherwise.
Directory openFolder(int parent, const char* name) {
  const int descriptor =
      ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0)
    return nullptr;
  Directory folder(::fdopendir(descriptor));
  if (!folder)
    ::close(descriptor);
  return folder;
}

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls `visit` with the folder's descriptor and the name of each of its entries but "." and
// "..", until one gives an error; that error, or the listing's own.
template <typename Visit>
std::optional<std::error_code> forEachEntry(DIR* folder, Visit visit) {
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (isDotOrDotDot(entry->d_name))
      continue;
    if (auto error = visit(::dirfd(folder), entry->d_name))
      return error;
    errno = 0;
  }
  if (errno != 0)
    return lastError();
  return std::nullopt;
}

// Counts `name` below `parent` and everything below it; the error of the first place that could
// not be read.
std::optional<std::error_code> count(int parent, const char* name, BlockCount& blocks) {
  struct stat info {};
  if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    return lastError();
  blocks.add(info);
  if (!S_ISDIR(info.st_mode))
    return std::nullopt;
  const Directory folder = openFolder(parent, name);
  if (!folder)
    return lastError();
  return forEachEntry(folder.get(), [&blocks](int inside, const char* entry) {
    return count(inside, entry, blocks);
  });
}

// Removes `name` below `parent` and everything below it, counting each entry once it is gone.
std::optional<std::error_code> remove(int parent, const char* name, BlockCount& blocks) {
  struct stat info {};
  if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? std::nullopt : std::optional(lastError());
  if (S_ISDIR(info.st_mode)) {
    const Directory folder = openFolder(parent, name);
    // A folder swapped for something else since the look is unlinked below, never entered.
    if (!folder && errno != ENOTDIR && errno != ELOOP)
      return errno == ENOENT ? std::nullopt : std::optional(lastError());
    if (folder) {
      if (auto error = forEachEntry(folder.get(), [&blocks](int inside, const char* entry) {
            return remove(inside, entry, blocks);
          }))
        return error;
      if (::unlinkat(parent, name, AT_REMOVEDIR) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(lastError());
      blocks.add(info);
      return std::nullopt;
    }
  }
  if (::unlinkat(parent, name, 0) != 0)
    return errno == ENOENT ? std::nullopt : std::optional(lastError());
  blocks.add(info);
  return std::nullopt;
}

}  // namespace

Result<std::uint64_t> diskUsage(const std::vector<std::string>& paths) {
  BlockCount blocks;
  for (const auto& path : paths) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
      continue;
    if (const auto error = count(AT_FDCWD, path.c_str(), blocks))
      return Failure{"\u201C" + path + "\u201D cannot be measured: " + error->message() + ".",
                     *error};
  }
  return blocks.bytes();
}

std::optional<Failure> removeMeasuring(const std::string& path, std::uint64_t& freedBytes) {
  BlockCount blocks;
  const auto error = remove(AT_FDCWD, path.c_str(), blocks);
  freedBytes += blocks.bytes();
  if (!error)
    return std::nullopt;
  return Failure{"\u201C" + path + "\u201D could not be removed: " + error->message() + ".",
                 *error};
}

}  // namespace glintwave
