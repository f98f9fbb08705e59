#include "platform/linux/proc_own_executable.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace glintwave {

namespace {

// Longer than any name the kernel gives a file; past it the name is not taken.
constexpr std::size_t kLongestName = 64 * 1024;

Failure unknown(std::error_code error) {
  return Failure{"The program's own file is unknown: " + error.message() + ".", error};
}

}  // namespace

Result<std::string> ProcOwnExecutable::path() const {
  // readlink says how much it wrote, not how long the name is: a name that fills the buffer may
  // have been cut, so the buffer grows until room is left over.
  std::string name(256, '\0');
  while (name.size() <= kLongestName) {
    const ssize_t length = ::readlink(link_.c_str(), name.data(), name.size());
    if (length < 0)
      return unknown(std::error_code(errno, std::system_category()));
    if (static_cast<std::size_t>(length) < name.size()) {
      name.resize(static_cast<std::size_t>(length));
      return name;
    }
    name.resize(name.size() * 2);
  }
  return unknown(std::make_error_code(std::errc::filename_too_long));
}

}  // namespace glintwave
