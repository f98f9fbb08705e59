// The small program that the command line's account server becomes (see
// platform/linux/account_process_server.h): for each request on descriptor 3 it starts a child
// that becomes the account for good and runs the window's user-level removal of the home
// components there. It holds the standard library and the Qt-free core only, so that each child
// copies little, and the server starts it with every symbol bound at once. Started any other way,
// it does nothing.

#include <iostream>
#include <string_view>

#include "engine/account_run.h"
#include "platform/linux/account_process_server.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/posix_process_launcher.h"
#include "platform/linux/proc_own_executable.h"
#include "platform/linux/shell_script_bridge.h"

int main() {
  using namespace glintwave;
  const bool served = serveAccountRequests([](std::string_view request) {
    PosixFileManager files;
    PosixProcessLauncher processes;
    ProcOwnExecutable ownExecutable;
    ShellScriptBridge bridge{processes, ownExecutable};
    return answerAccountRequest(request, files, bridge);
  });
  if (!served)
    std::cerr << "run-as-accounts: the program starts this itself; it is not for running by hand\n";
  return 2;
}
