// The privileged helper that pkexec runs under the program's own polkit action. It runs the
// removal script it is given with /bin/sh only when the script is byte for byte one that the
// program composes for the catalog's system-wide components, only when no one but root could
// change a folder on the way to what the script removes (a file system mounted by an ordinary user
// included), and only when no other file system is mounted inside what it removes; anything else
// it refuses, with a message and its own exit status, and runs nothing.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/admin_script.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/privileged_exit_status.h"
#include "platform/privileged_helper.h"

namespace {

constexpr std::string_view kName = "remove-system-components";

int refuse(std::string_view reason) {
  std::cerr << kName << ": refused: " << reason << "; nothing was run\n";
  return glintwave::kHelperRefusedStatus;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever the caller left open stays with the caller: the shell gets standard input, output
  // and error alone.
  ::close_range(3, UINT_MAX, 0);

  if (argc != 2)
    return refuse("expected the removal script as the one argument");
  const std::string script = argv[1];
  const auto components = glintwave::adminScriptComponents(script);
  if (!components)
    return refuse("the script is not one that the uninstaller composes");

  const glintwave::PosixFileManager files;
  for (const auto& component : *components) {
    if (const auto place =
            glintwave::untrustedPlaceFor(component.paths, component.pruneParents, files)) {
      std::cerr << place->description() << '\n';
      return glintwave::kHelperUntrustedPlaceStatus;
    }
  }

  char shell[] = "/bin/sh";
  char option[] = "-c";
  char* const arguments[] = {shell, option, argv[1], nullptr};
  ::execve(shell, arguments, const_cast<char* const*>(glintwave::kPrivilegedShellEnvironment));
  std::cerr << kName << ": could not start /bin/sh: " << std::strerror(errno) << '\n';
  return glintwave::kCannotStartStatus;
}
