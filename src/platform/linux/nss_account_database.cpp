/*
 * Lists the system's accounts, reads the range of ordinary user ids and tells what stands at a
 * home folder's path. The three answers are independent, but homeEntry leans on the mount
 * snapshot: it resolves the path, looks up the mount that holds it, and examines the entry itself
 * only when no ordinary user made that mount. Failures are kept apart from absence, so a home that
 * cannot be examined is not reported as missing.
 */
#include "platform/linux/nss_account_database.h"

#include "platform/linux/trusted_path.h"

#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <unordered_set>

namespace glintwave {

namespace {

// The whole text must be one decimal number that fits 32 bits: "1000x", "-1", an empty text and
// 5000000000 all give nothing.
std::optional<std::uint32_t> parsedId(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

}  // namespace

UidRange ordinaryUidsFromLoginDefs(std::string_view loginDefs) {
  UidRange range;
  std::istringstream lines{std::string(loginDefs)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key, value, extra;
    // A third word is allowed only when it begins a comment: "UID_MIN 1000 # local" counts, while
    // "UID_MIN 1000 2000" is passed over and leaves the value as it was.
    if (!(words >> key >> value) || key.starts_with('#') ||
        (words >> extra && !extra.starts_with('#')))
      continue;
    const auto id = parsedId(value);
    if (!id)
      continue;
    // Where a key is repeated, the last readable value wins.
    if (key == "UID_MIN")
      range.first = *id;
    else if (key == "UID_MAX")
      range.last = *id;
  }
  // A file that names an empty range names nothing usable; Debian's own range stands instead.
  if (range.first > range.last)
    return UidRange{};
  return range;
}

Result<std::vector<Account>> NssAccountDatabase::accounts() const {
  std::vector<Account> found;
  std::unordered_set<std::string> names;
  ::setpwent();
  for (;;) {
    // getpwent returns null both at the end and on an error, and only errno tells them apart, so
    // it is cleared before each call.
    errno = 0;
    const passwd* entry = ::getpwent();
    if (!entry)
      break;
    const std::string name = entry->pw_name ? entry->pw_name : "";
    // Several services may give the same name; the first entry is kept, following the order of the
    // switch.
    if (name.empty() || !names.insert(name).second)
      continue;
    found.push_back({.name = name,
                     .uid = entry->pw_uid,
                     .gid = entry->pw_gid,
                     .home = entry->pw_dir ? entry->pw_dir : ""});
  }
  // Taken before endpwent, which may change errno.
  const int error = errno;
  ::endpwent();
  // The end of the database leaves errno alone (or at ENOENT for some modules); anything else
  // means the list is cut short, and a short list must not pass for the whole.
  if (error != 0 && error != ENOENT)
    return Failure{"Could not read the system's accounts",
                   std::error_code(error, std::generic_category())};
  return found;
}

UidRange NssAccountDatabase::ordinaryUids() const {
  std::ifstream file(loginDefs_);
  // A file that cannot be opened is no failure here: the default range stands in.
  if (!file)
    return UidRange{};
  std::stringstream text;
  text << file.rdbuf();
  return ordinaryUidsFromLoginDefs(text.str());
}

Result<HomeEntry> NssAccountDatabase::homeEntry(const std::string& home) const {
  const auto& mounts = mounts_.mounts();
  if (!mounts)
    return mounts.failure();
  // The mount table spells mount points with every link resolved; the way to the home folder is
  // root's, so resolving it looks at nothing a user mounted.
  const auto place = resolvedPath(home);
  // A way that ends early, or runs through something that is not a folder, means there is no home;
  // other errors, such as a refused permission, stay failures.
  if (!place) {
    const auto missing = std::errc::no_such_file_or_directory,
               notAFolder = std::errc::not_a_directory;
    if (place.failure().code == missing || place.failure().code == notAFolder)
      return HomeEntry{.kind = HomeEntry::Kind::missing};
    return Failure{"“" + home + "” cannot be examined", place.failure().code};
  }
  // This answer comes before the lstat below, because what such a mount says about its files is
  // its user's word. The owner reported is the user who mounted it, not the folder's.
  if (const MountEntry* mount = mountHolding(*mounts, *place);
      mount && mount->mountedByOrdinaryUser())
    return HomeEntry{.kind = HomeEntry::Kind::userMount,
                     .owner = static_cast<std::uint32_t>(*mount->userId)};
  struct stat entry {};
  // lstat takes the path as given, not the resolved place, so a home that is itself a link is seen
  // as one.
  if (::lstat(home.c_str(), &entry) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
      return HomeEntry{.kind = HomeEntry::Kind::missing};
    return Failure{"“" + home + "” cannot be examined",
                   std::error_code(error, std::generic_category())};
  }
  struct stat root {};
  // Device and inode are compared rather than the text, so "/." or another spelling of the root is
  // recognised too.
  const bool isRoot = S_ISDIR(entry.st_mode) && ::stat("/", &root) == 0 &&
                      root.st_dev == entry.st_dev && root.st_ino == entry.st_ino;
  const auto kind = S_ISLNK(entry.st_mode)   ? HomeEntry::Kind::link
                    : isRoot                 ? HomeEntry::Kind::root
                    : S_ISDIR(entry.st_mode) ? HomeEntry::Kind::folder
                                             : HomeEntry::Kind::other;
  return HomeEntry{.kind = kind, .owner = entry.st_uid};
}

}  // namespace glintwave
