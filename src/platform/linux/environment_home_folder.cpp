/*
 * Looks for the home folder in the environment first and in the password database second, and
 * turns a missing one, or one that is the root folder, into a Failure.
 */
#include "platform/linux/environment_home_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace glintwave {

namespace {

std::string homeFromEnvironmentOrDatabase() {
  // An empty or relative HOME is passed over, and the database decides.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return home;

  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size; 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir != nullptr) {
    // pw_dir points into `buffer`, so it is copied into the returned string before the buffer
    // goes.
    return found->pw_dir;
  }
  return {};
}

// Whether the path leads to the root folder itself, however it is spelled ("/.", "/usr/..", a
// link to "/"): the same device and inode.
bool isRootFolder(const std::string& path) {
  struct stat root {};
  struct stat place {};
  // A path that cannot be looked up counts as not the root, so path() still returns a home folder
  // that does not exist.
  return ::stat("/", &root) == 0 && ::stat(path.c_str(), &place) == 0 &&
         root.st_dev == place.st_dev && root.st_ino == place.st_ino;
}

}  // namespace

Result<std::string> EnvironmentHomeFolder::path() const {
  std::string home = homeFromEnvironmentOrDatabase();
  if (home.empty())
    return Failure{"Neither HOME nor the password database names a home folder."};
  if (isRootFolder(home))
    return Failure{"The home folder \u201C" + home + "\u201D is the root folder."};
  return home;
}

}  // namespace glintwave
