/*
 * Reads the /proc/self/exe link to find the running program's file; an empty string means that
 * this failed.
 */
#include "platform/own_executable.h"

#include <filesystem>
#include <system_error>

namespace glintwave {

std::string ownExecutablePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace glintwave
