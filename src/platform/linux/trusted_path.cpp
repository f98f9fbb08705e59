#include "platform/linux/trusted_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/linux/mount_table.h"
#include "platform/linux/step_verdict.h"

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

UntrustedPlace uncheckable(std::string path) {
  return {UntrustedPlace::Kind::uncheckable, std::move(path)};
}

UntrustedPlace changeableByOthers(std::string path) {
  return {UntrustedPlace::Kind::changeableByOthers, std::move(path)};
}

UntrustedPlace mountTableUncheckable() {
  return uncheckable("/proc/self/mountinfo");
}

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int number) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (number_ >= 0)
      ::close(number_);
  }

  int get() const { return number_; }
  explicit operator bool() const { return number_ >= 0; }

 private:
  int number_;
};

// Opens `name` in `folder` as a place to look at, never following it, so that a link comes back as
// the link itself. When the walk goes on inside it, a folder is asked for: that crosses onto an
// automount that has not been mounted yet, as a walk through it by its path would, rather than
// stepping into the empty folder beneath. Whatever is not a folder is then opened as it is.
Descriptor openPlace(int folder, const std::string& name, bool goingInside) {
  constexpr int kAsPlace = O_PATH | O_NOFOLLOW | O_CLOEXEC;
  if (goingInside) {
    Descriptor inside(::openat(folder, name.c_str(), kAsPlace | O_DIRECTORY));
    if (inside || errno != ENOTDIR)
      return inside;
  }
  return Descriptor(::openat(folder, name.c_str(), kAsPlace));
}

// The target of the link that `link` holds open (opened with O_PATH and O_NOFOLLOW).
std::optional<std::string> linkTarget(const Descriptor& link) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlinkat(link.get(), "", target.data(), target.size());
  if (length < 0 || static_cast<std::size_t>(length) >= target.size())
    return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// The folders the walk stands in, from "/" down, each held open beside its name: a ".." steps back
// to the folder the walk came from, and a link's target is walked from the folder that holds the
// link, or from "/".
class Way {
 public:
  explicit Way(Descriptor root) { folders_.push_back({"", std::move(root)}); }

  // The folder the walk stands in.
  int here() const { return folders_.back().descriptor.get(); }
  // The path of `name` in the folder the walk stands in, every link on the way to it resolved.
  std::string pathOf(const std::string& name) const {
    std::string path;
    for (auto folder = folders_.begin() + 1; folder != folders_.end(); ++folder)
      path += "/" + folder->name;
    return path + "/" + name;
  }

  void enter(std::string name, Descriptor folder) {
    folders_.push_back({std::move(name), std::move(folder)});
  }
  void leave() {
    if (folders_.size() > 1)
      folders_.pop_back();
  }
  void backToRoot() { folders_.erase(folders_.begin() + 1, folders_.end()); }

 private:
  struct Folder {
    std::string name;
    Descriptor descriptor;
  };
  std::vector<Folder> folders_;
};

// One walk from "/" to a folder, on descriptors: each name is opened in the folder the walk stands
// in and judged by what fstat says of what was opened, so that no name is looked up again by its
// path between the look and the step. The mount table, which speaks in paths, is asked about each
// place by its path before the place is opened. It does not decide what trust means: the rule of
// judgeStep does.
class TrustedWalk {
 public:
  explicit TrustedWalk(const std::vector<MountEntry>& mounts)
      : mounts_(mounts), userDevices_(devicesMountedByOrdinaryUsers(mounts)) {}

  std::optional<UntrustedPlace> to(const std::string& folder) {
    Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!root || ::fstat(root.get(), &info) != 0)
      return uncheckable("/");
    if (judge(info) != StepVerdict::enter)
      return changeableByOthers("/");
    Way way(std::move(root));
    ahead_ = namesOf(folder);
    while (!ahead_.empty()) {
      const std::string name = std::move(ahead_.front());
      ahead_.pop_front();
      if (name == "..") {
        way.leave();
        continue;
      }
      if (auto end = step(way, name))
        return end->place;
    }
    return std::nullopt;
  }

 private:
  // Where a walk ended: nothing when the way can be trusted, otherwise the place that cannot.
  struct End {
    std::optional<UntrustedPlace> place;
  };

  StepVerdict judge(const struct stat& info) const {
    return judgeStep({.mode = info.st_mode,
                      .owner = info.st_uid,
                      .onUserMount = userDevices_.contains(info.st_dev)},
                     ::geteuid());
  }

  // Takes the walk one name further; nothing while it goes on.
  std::optional<End> step(Way& way, const std::string& name) {
    const std::string path = way.pathOf(name);
    // A user's mount is refused at its mount point before anything on it is opened: its server
    // may keep even that waiting for ever, and no signal ends a process while it waits.
    if (const MountEntry* mount = userMountHolding(mounts_, path))
      return End{changeableByOthers(mount->mountPoint)};
    Descriptor place = openPlace(way.here(), name, !ahead_.empty() && ahead_.front() != "..");
    if (!place) {
      // Only a trusted user may create the missing name, in the trusted folder that holds it.
      if (errno == ENOENT)
        return End{};
      return End{uncheckable(path)};
    }
    struct stat info {};
    if (::fstat(place.get(), &info) != 0)
      return End{uncheckable(path)};
    switch (judge(info)) {
      case StepVerdict::enter:
        way.enter(name, std::move(place));
        return std::nullopt;
      case StepVerdict::follow:
        return follow(way, place, path);
      case StepVerdict::end:
        return End{};
      case StepVerdict::untrusted:
        return End{changeableByOthers(path)};
    }
    return End{uncheckable(path)};
  }

  // Puts the names of the link's target ahead of the rest, to be walked from the folder that holds
  // the link or, for an absolute target, from "/".
  std::optional<End> follow(Way& way, const Descriptor& link, const std::string& path) {
    const auto target = linkTarget(link);
    if (!target || ++links_ > kMostLinks)
      return End{uncheckable(path)};
    if (target->starts_with('/'))
      way.backToRoot();
    const auto names = namesOf(*target);
    ahead_.insert(ahead_.begin(), names.begin(), names.end());
    return std::nullopt;
  }

  const std::vector<MountEntry>& mounts_;
  const std::set<dev_t> userDevices_;
  std::deque<std::string> ahead_;
  int links_ = 0;
};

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
    return uncheckable(folder);
  if (!mounts)
    return mountTableUncheckable();
  return TrustedWalk(*mounts).to(folder);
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
