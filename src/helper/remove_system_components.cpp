// The privileged helper that pkexec runs under the program's own polkit action. It runs the
// removal script it is given with /bin/sh only when the script is byte for byte one that the
// program composes for the catalog's system-wide components; anything else it refuses, with a
// message and its own exit status, and runs nothing.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/admin_script.h"
#include "platform/privileged_helper.h"

namespace {

constexpr std::string_view kName = "remove-system-components";

int refuse(std::string_view reason) {
  std::cerr << kName << ": refused: " << reason << "; nothing was run\n";
  return glintwave::kHelperRefusedStatus;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    return refuse("expected the removal script as the one argument");
  const std::string script = argv[1];
  const auto allowed = glintwave::allowedAdminScripts();
  if (std::ranges::find(allowed, script) == allowed.end())
    return refuse("the script is not one that the uninstaller composes");

  char shell[] = "/bin/sh";
  char option[] = "-c";
  char* const arguments[] = {shell, option, argv[1], nullptr};
  ::execve(shell, arguments, const_cast<char* const*>(glintwave::kPrivilegedShellEnvironment));
  std::cerr << kName << ": could not start /bin/sh: " << std::strerror(errno) << '\n';
  return 127;
}
