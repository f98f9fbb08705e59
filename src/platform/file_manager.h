#pragma once

// The platform layer (platform/): the interfaces of the services the core and the window use, and
// the values they speak in (Failure, Result, UntrustedPlace). It includes nothing of the program's
// other layers. This system's implementations live in platform/linux/, which only a composition
// root (app/machine.h, the helper, test drivers) includes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/presence.h"
#include "platform/untrusted_place.h"

namespace glintwave {

// The file-system operations the uninstaller relies on. This interface answers questions about
// paths and removes entries; it does not decide what to remove or keep any state of its own.
class FileManager {
 public:
  virtual ~FileManager() = default;

  // True when something exists at the path. A final symbolic link is followed, so a dangling
  // link counts as absent, and a place that cannot be examined counts as absent too.
  virtual bool fileExists(const std::string& path) const = 0;

  // Whether something exists at the path, like fileExists, but keeping why a place could not be
  // examined: true or false when the look succeeded (a missing name, or a name below something
  // that is not a folder, is absent); a Failure naming the place and the reason otherwise (no
  // permission on a folder on the way, too many links, a path too long).
  virtual Result<bool> examine(const std::string& path) const = 0;

  // What a look at the path finds, as examine says it: present, absent, or unknown when a place
  // on the way could not be examined, where fileExists says false.
  Presence presenceOf(const std::string& path) const {
    const auto seen = examine(path);
    if (!seen)
      return Presence::unknown;
    return *seen ? Presence::present : Presence::absent;
  }

  // True when a folder exists at the path (after following a final symbolic link).
  virtual bool directoryExists(const std::string& path) const = 0;

  // The names of every entry of the folder, hidden ones included, without "." and "..";
  // nothing when the folder cannot be listed.
  virtual std::optional<std::vector<std::string>> contentsOfDirectory(
      const std::string& path) const = 0;

  // Removes the entry and everything below it without ever following a symbolic link: a link is
  // removed itself and its target is left alone. Nothing on success; otherwise a Failure whose
  // message names the entry and the reason. An entry that vanishes while it is being removed
  // (someone else removed it first) is no failure: a check after the removal tells what is left.
  [[nodiscard]] virtual std::optional<Failure> removeItem(const std::string& path) = 0;

  // Removes like removeItem, and adds to `freedBytes` the space on disk of what it removed, counted
  // as diskUsage counts it, in the same walk; on a failure, what it had removed before it.
  [[nodiscard]] virtual std::optional<Failure> removeItemMeasuring(const std::string& path,
                                                                   std::uint64_t& freedBytes) = 0;

  // The space the entries at `paths` and everything below them take on disk, as `du -s -B1`
  // counts it: the blocks allocated to each file, folder and link (a sparse file's holes take
  // none), links never followed, and a file with several hard links among them counted once. A
  // path that does not exist counts nothing. A Failure, never a part, when a place below one of
  // them could not be read.
  virtual Result<std::uint64_t> diskUsage(const std::vector<std::string>& paths) const = 0;

  // Removes a file or a link, never a folder: a folder at the path stays, with everything in it.
  [[nodiscard]] virtual std::optional<Failure> removeFile(const std::string& path) = 0;

  // Removes the folder only when it is empty; a folder that gained an entry meanwhile stays.
  [[nodiscard]] virtual std::optional<Failure> removeEmptyDirectory(const std::string& path) = 0;

  // Whether this file manager removes with root rights, so that it must not pass through a place
  // that other users could change.
  virtual bool removesWithRootRights() const = 0;

  // The first place on the way from "/" to `folder`, that folder included, that someone other
  // than root and the process's own user could change; nothing when the whole way is trusted.
  [[nodiscard]] virtual std::optional<UntrustedPlace> untrustedPlaceOnTheWayTo(
      const std::string& folder) const = 0;

  // The first mount point of another file system at `path` or below it, which a removal of
  // `path` would reach into; nothing when there is none.
  [[nodiscard]] virtual std::optional<UntrustedPlace> mountPointAtOrBelow(
      const std::string& path) const = 0;
};

}  // namespace glintwave
