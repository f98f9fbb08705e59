#include "app/machine.h"

#include "engine/account_run.h"

namespace glintwave {

const std::string& Machine::home() {
  std::call_once(homeOnce_, [this] {
    const auto path = homeFolder.path();
    home_ = path ? *path : std::string();
  });
  return home_;
}

std::unique_ptr<AccountProcess> startAccountProcesses() {
  return std::make_unique<AccountProcessServer>([](std::string_view request) {
    // The child's own services: nothing of the program's run comes with the request.
    PosixFileManager files;
    PosixProcessLauncher processes;
    ProcOwnExecutable ownExecutable;
    ShellScriptBridge bridge{processes, ownExecutable};
    return answerAccountRequest(request, files, bridge);
  });
}

}  // namespace glintwave
