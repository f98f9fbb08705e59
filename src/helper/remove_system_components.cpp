// The privileged helper that pkexec runs under the program's own polkit action. It runs the
// removal script it is given with /bin/sh only when the script is byte for byte one that the
// program composes for the catalog's system-wide components, only when no one but root could
// change a folder on the way to what the script removes (a file system mounted by an ordinary user
// included), and only when no other file system is mounted inside what it removes; anything else
// it refuses, with a message and its own exit status, and runs nothing. It then looks, as root, at
// each path of the script's components and tells the program what is left in its reply on
// standard output (platform/helper_reply.h), and ends with the shell's own status; a place it
// refused is named in the reply too. Every run, and each component it acted on, goes on record in
// the system journal as root saw it; the journal never decides anything here.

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
#include "engine/removal_journal.h"
#include "platform/failure_reason.h"
#include "platform/helper_reply.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/systemd_journal.h"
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

using glintwave::ItemStatus;

// Puts each component of the batch on record with the same status, having freed nothing.
void recordRefusal(glintwave::RemovalJournal& journal,
                   const std::vector<glintwave::RemovalItem::Definition>& components,
                   const ItemStatus& status) {
  for (const auto& component : components) {
    journal.recordComponent({.name = component.name,
                             .paths = component.paths,
                             .account = "system",
                             .status = status,
                             .freedBytes = 0,
                             .ranAs = "root"});
  }
  journal.recordRun(0, true);
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever the caller left open stays with the caller: the shell gets standard input and error
  // alone, and an output of its own that is not the reply's.
  ::close_range(3, UINT_MAX, 0);

  glintwave::SystemdJournal journalService;
  glintwave::RemovalJournal journal(journalService, glintwave::FrontEnd::privilegedHelper,
                                    glintwave::invocationOfThisProcess());
  if (argc != 2) {
    journal.recordRun(0, true);
    return refuse("expected the removal script as the one argument");
  }
  const std::string script = argv[1];
  const auto components = glintwave::adminScriptComponents(script);
  if (!components) {
    journal.recordRun(0, true);
    return refuse("the script is not one that the uninstaller composes");
  }

  const glintwave::PosixFileManager files;
  for (const auto& component : *components) {
    if (const auto place =
            glintwave::untrustedPlaceFor(component.paths, component.pruneParents, files)) {
      recordRefusal(journal, *components,
                    ItemStatus::error(glintwave::refusalAt(place->kind), place->path));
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

  // What the shell's rm frees is measured just before it runs.
  std::vector<std::optional<std::uint64_t>> sizes;
  for (const auto& component : *components) {
    const auto size = files.diskUsage(component.paths);
    sizes.push_back(size ? std::optional(*size) : std::nullopt);
  }
  const int status = runShell(argv[1]);
  glintwave::HelperReply reply;
  std::optional<std::uint64_t> freedTotal = 0;
  bool failed = false;
  for (std::size_t index = 0; index < components->size(); ++index) {
    const auto& component = (*components)[index];
    bool gone = true;
    for (const auto& path : component.paths) {
      const auto presence = files.presenceOf(path);
      reply.paths.emplace(path, presence);
      gone = gone && presence == glintwave::Presence::absent;
    }
    const ItemStatus outcome =
        gone ? ItemStatus::removed()
             : ItemStatus::error(status == 0 ? ItemStatus::Reason::filesLeft
                                             : ItemStatus::Reason::scriptFailedSilently,
                                 status == 0 ? std::string() : std::to_string(status));
    const auto freed = gone ? sizes[index] : std::nullopt;
    failed = failed || !gone;
    freedTotal = freedTotal && freed ? std::optional(*freedTotal + *freed) : std::nullopt;
    journal.recordComponent({.name = component.name,
                             .paths = component.paths,
                             .account = "system",
                             .status = outcome,
                             .freedBytes = freed,
                             .ranAs = "root"});
  }
  journal.recordRun(freedTotal, failed || status != 0);
  std::cout << glintwave::formatHelperReply(reply) << std::flush;
  return status;
}
