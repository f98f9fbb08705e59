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

bool runsAsRoot() {
  // A file manager of this process removes with the rights the process has.
  return PosixFileManager().removesWithRootRights();
}

std::unique_ptr<AccountProcess> startAccountProcesses() {
  if (const auto program = ProcOwnExecutable().path()) {
    const std::string folder = program->substr(0, program->find_last_of('/'));
    if (auto spawned = SpawnedAccountProcess::open(folder + "/" +
                                                   std::string(kAccountRunnerFromProgramFolder)))
      return spawned;
  }
  // Without a runner that can be trusted (a build in a folder its user may change, say), each
  // account's child is a fork of this program that does the runner's work.
  return std::make_unique<ForkedAccountProcess>([](std::string_view request) {
    PosixFileManager files;
    NoPrivilegedBatch bridge;
    return answerAccountRequest(request, files, bridge);
  });
}

}  // namespace glintwave
