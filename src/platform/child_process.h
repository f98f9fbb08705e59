#pragma once

#include <string>
#include <vector>

namespace glintwave {

// How a child process ended: the spawn's error number when it could not start (0 otherwise), its
// wait status, and everything it wrote to its error output.
struct ChildProcessResult {
  int spawnError = 0;
  int status = 0;
  std::string errorOutput;
};

// Starts the program at the absolute path `arguments[0]` with those arguments and exactly
// `environment` (a null-terminated list), no input and its output discarded, and waits for it,
// collecting its error output. It gets no descriptor but those three. No search path is consulted
// and nothing of the caller's environment is passed on.
ChildProcessResult runChildProcess(std::vector<std::string> arguments,
                                   const char* const* environment);

}  // namespace glintwave
