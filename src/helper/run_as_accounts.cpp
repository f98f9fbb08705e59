// The runner that the command line starts for each account it removes as that account (see
// platform/linux/account_runner.h): it becomes the account for good and runs the window's
// user-level removal of the home components there. It holds the standard library and the Qt-free
// core only, linked statically into the runner, so that starting it costs little. Started any
// other way, it does nothing.

#include <string_view>

#include "engine/account_run.h"
#include "platform/linux/account_runner.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/write_all.h"

int main() {
  using namespace glintwave;
  const int status = answerAsAccount([](std::string_view request) {
    PosixFileManager files;
    NoPrivilegedBatch bridge;
    return answerAccountRequest(request, files, bridge);
  });
  if (status == kRunnerStartedByHand)
    (void)writeAll(
        2, "run-as-accounts: the program starts this itself; it is not for running by hand\n");
  return status;
}
