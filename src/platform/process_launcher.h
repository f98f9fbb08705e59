#pragma once

#include <string>
#include <vector>

#include "platform/failure.h"

namespace glintwave {

// How a child process ended: its wait status and everything it wrote to its error output and
// its standard output.
struct ProcessExit {
  int status = 0;
  std::string errorOutput;
  std::string output = {};

  bool operator==(const ProcessExit&) const = default;
};

// Starts other programs and waits for them.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;

  // Starts the program at the absolute path `arguments[0]` with those arguments and exactly
  // `environment` (a null-terminated list), no input and no descriptor of
  // the caller's but standard input, output and error, and waits for it. No search path is
  // consulted and nothing of the caller's environment is passed on. A Failure, with the system's
  // code, when it could not start.
  virtual Result<ProcessExit> run(std::vector<std::string> arguments,
                                  const char* const* environment) const = 0;
};

}  // namespace glintwave
