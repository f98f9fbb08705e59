#include "app/machine.h"

#include <optional>

#include "engine/account_run.h"

namespace glintwave {

const std::string& Machine::home() {
  std::call_once(homeOnce_, [this] {
    const auto path = homeFolder.path();
    home_ = path ? *path : std::string();
  });
  return home_;
}

bool runsAsRoot() {
  // A file manager of this process removes with the rights the process has.
  return PosixFileManager().removesWithRootRights();
}

std::unique_ptr<AccountProcess> startAccountProcesses() {
  std::optional<std::string> runner;
  if (const auto program = ProcOwnExecutable().path()) {
    const std::string folder = program->substr(0, program->find_last_of('/'));
    runner = folder + "/" + std::string(kAccountRunnerFromProgramFolder);
  }
  // The same work as the runner's, for when the runner cannot be used.
  return std::make_unique<AccountProcessServer>(
      [](std::string_view request) {
        PosixFileManager files;
        PosixProcessLauncher processes;
        ProcOwnExecutable ownExecutable;
        ShellScriptBridge bridge{processes, ownExecutable};
        return answerAccountRequest(request, files, bridge);
      },
      runner);
}

}  // namespace glintwave
