// The privileged helper that pkexec runs under the program's own polkit action. It runs the
// removal script it is given with /bin/sh only when the script is byte for byte one that the
// program composes for the catalog's system-wide components, only when no one but root could
// change a folder on the way to what the script removes (a file system mounted by an ordinary user
// included), and only when no other file system is mounted inside what it removes; anything else
// it refuses, with a message and its own exit status, and runs nothing. It then looks, as root, at
// each path of the script's components and tells the program what is left in its reply on
// standard output (platform/helper_reply.h), and ends with the shell's own status; a place it
// refused is named in the reply too.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/admin_script.h"
#include "platform/helper_reply.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/privileged_exit_status.h"
#include "platform/privileged_helper.h"

namespace {

constexpr std::string_view kName = "remove-system-components";

int refuse(std::string_view reason) {
  std::cerr << kName << ": refused: " << reason << "; nothing was run\n";
  return glintwave::kHelperRefusedStatus;
}

// Runs the script with /bin/sh and a fixed environment, its standard output kept apart from the
// reply, and gives the shell's exit status (128 and the signal's number when one ended it).
int runShell(char* script) {
  const pid_t child = ::fork();
  if (child < 0) {
    std::cerr << kName << ": could not start /bin/sh: " << std::strerror(errno) << '\n';
    return glintwave::kCannotStartStatus;
  }
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_WRONLY);
    if (nothing < 0 || ::dup2(nothing, STDOUT_FILENO) < 0)
      ::_exit(glintwave::kCannotStartStatus);
    ::close(nothing);
    char shell[] = "/bin/sh";
    char option[] = "-c";
    char* const arguments[] = {shell, option, script, nullptr};
    ::execve(shell, arguments, const_cast<char* const*>(glintwave::kPrivilegedShellEnvironment));
    std::cerr << kName << ": could not start /bin/sh: " << std::strerror(errno) << '\n';
    ::_exit(glintwave::kCannotStartStatus);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      return glintwave::kCannotStartStatus;
  }
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever the caller left open stays with the caller: the shell gets standard input and error
  // alone, and an output of its own that is not the reply's.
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
      std::cout << glintwave::formatHelperReply({.place = place->path, .paths = {}});
      switch (place->kind) {
        case glintwave::UntrustedPlace::Kind::changeableByOthers:
          return glintwave::kHelperUntrustedPlaceStatus;
        case glintwave::UntrustedPlace::Kind::anotherFileSystem:
          return glintwave::kHelperMountInsideStatus;
        case glintwave::UntrustedPlace::Kind::uncheckable:
          break;
      }
      return glintwave::kHelperUncheckablePlaceStatus;
    }
  }

  const int status = runShell(argv[1]);
  glintwave::HelperReply reply;
  for (const auto& component : *components) {
    for (const auto& path : component.paths)
      reply.paths.emplace(path, files.presenceOf(path));
  }
  std::cout << glintwave::formatHelperReply(reply) << std::flush;
  return status;
}
