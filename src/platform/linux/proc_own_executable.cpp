#include "platform/linux/proc_own_executable.h"

#include <filesystem>
#include <system_error>

namespace glintwave {

Result<std::string> ProcOwnExecutable::path() const {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return Failure{"The program's own file is unknown: " + error.message() + ".", error};
  return path.string();
}

}  // namespace glintwave
