#pragma once

#include "platform/process_launcher.h"

namespace glintwave {

// Starts programs with posix_spawn and collects their standard and error output through pipes. It
// holds no state.
class PosixProcessLauncher final : public ProcessLauncher {
 public:
  Result<ProcessExit> run(std::vector<std::string> arguments,
                          const char* const* environment) const override;
};

}  // namespace glintwave
