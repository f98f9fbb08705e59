// A runner for the tests: the runner's own side (answerAsAccount), with work that the request
// chooses, so that a test can see what the runner's child is, keeps and does.

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/linux/account_runner.h"

namespace {

// The request's text selects the branch and the returned string is the answer; a request that
// matches no branch comes back unchanged.
std::string work(std::string_view request) {
  if (request == "ids") {
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    ::getresuid(&ruid, &euid, &suid);
    ::getresgid(&rgid, &egid, &sgid);
    // The ids are read before these attempts, so the answer shows them as they were even if root
    // is regained. seteuid is tried only when setuid fails.
    const bool regained = ::setuid(0) == 0 || ::seteuid(0) == 0;
    return std::to_string(ruid) + " " + std::to_string(euid) + " " + std::to_string(suid) + " " +
           std::to_string(rgid) + " " + std::to_string(egid) + " " + std::to_string(sgid) + " " +
           std::to_string(::getgroups(0, nullptr)) + (regained ? " regained" : "");
  }
  if (request == "kept") {
    std::string seen = "open:";
    for (int descriptor = 0; descriptor < 1024; ++descriptor) {
      // F_GETFD fails on a number that is not open, so this finds the open descriptors without
      // opening one that would then be counted itself.
      if (::fcntl(descriptor, F_GETFD) != -1)
        seen += " " + std::to_string(descriptor);
    }
    for (const int descriptor : {0, 1, 2, 4}) {
      std::error_code error;
      const auto target =
          std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
      // A pipe's link reads "pipe:[number]" with a number that differs between runs, so it is cut
      // to a fixed word. A closed descriptor gives an empty target, because the error_code
      // overload does not throw.
      seen += " " + (target.string().starts_with("pipe:") ? "pipe" : target.string());
    }
    for (const char* variable :
         {"HOME", "USER", "LOGNAME", "PATH", "LC_ALL", "GLINTWAVE_TEST_ROOTS_OWN"}) {
      const char* value = std::getenv(variable);
      seen += std::string(" ") + variable + "=" + (value ? value : "(unset)");
    }
    char folder[64] = {};
    int deathSignal = 0;
    ::prctl(PR_GET_PDEATHSIG, &deathSignal);
    return seen + " cwd=" + (::getcwd(folder, sizeof folder) ? folder : "?") +
           " death=" + std::to_string(deathSignal) +
           " dumpable=" + std::to_string(::prctl(PR_GET_DUMPABLE));
  }
  if (request.starts_with("stall:")) {
    // The path follows the six characters of "stall:". The temporary stream is flushed and closed
    // before pause(), so whoever reads the file finds the id of a process that is already about to
    // wait.
    std::ofstream(std::string(request.substr(6))) << ::getpid() << std::endl;
    ::pause();
  }
  if (request == "throw")
    throw std::runtime_error("no answer");
  if (request == "kill")
    ::raise(SIGKILL);
  return std::string(request);
}

}  // namespace

int main() {
  return glintwave::answerAsAccount(work);
}
