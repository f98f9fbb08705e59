#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/account_process.h"
#include "platform/linux/group_membership.h"

namespace glintwave {

// Where the runner (see account_runner.h) lies, relative to the folder that holds the program's
// executable, as the build tree, `cmake --install` and the Debian package lay them out.
inline constexpr std::string_view kAccountRunnerFromProgramFolder =
    "../libexec/glintwave-uninstaller/run-as-accounts";

// Runs work as other accounts in the runner, a small program of ours that does the work for one
// account and ends, started afresh for each account with posix_spawn. Nothing of this process is
// copied, however large it is and whatever threads it runs. The runner is given its request and
// the account, becomes the account before anything else (as ForkedAccountProcess's child does: the
// same drop, the same death with its parent, no tracing, /dev/null as standard input, output and
// error, an environment of its own and no other descriptor than its request and its answer pipe),
// and its answer travels back within the account's deadline. It keeps the children it killed at a
// deadline and could not reap yet, to reap them later without ever waiting for one, and the
// system's group membership, read once where it can be.
class SpawnedAccountProcess final : public AccountProcess {
 public:
  // The process for the runner at `runner`; nothing when the runner is missing, is not a regular
  // file that may be run, or lies where someone other than root or this process's user could
  // change it (the file or any folder on the way to it), or when /dev/null cannot be opened.
  static std::unique_ptr<SpawnedAccountProcess> open(const std::string& runner);
  ~SpawnedAccountProcess() override;
  SpawnedAccountProcess(const SpawnedAccountProcess&) = delete;
  SpawnedAccountProcess& operator=(const SpawnedAccountProcess&) = delete;

  Result<std::string> runAs(const Account& account, std::string_view request,
                            std::chrono::milliseconds timeout) override;

 private:
  SpawnedAccountProcess(std::string runner, int null);
  // Gives the runner /dev/null as its standard input, output and error, `request` and `answer` as
  // its own descriptors, and no other; the first error, if any.
  int giveDescriptors(posix_spawn_file_actions_t* actions, int request, int answer) const;

  std::string runner_;
  // /dev/null, as the runner's standard input, output and error.
  int null_;
  posix_spawnattr_t attributes_{};
  GroupMembership groups_;
  std::vector<pid_t> leftBehind_;
};

}  // namespace glintwave
