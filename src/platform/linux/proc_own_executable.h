#pragma once

#include "platform/own_executable.h"

namespace glintwave {

// The running program's file, as the kernel names it in /proc/self/exe. It holds no state.
class ProcOwnExecutable final : public OwnExecutable {
 public:
  Result<std::string> path() const override;
};

}  // namespace glintwave
