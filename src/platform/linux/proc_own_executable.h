#pragma once

#include <string>
#include <utility>

#include "platform/own_executable.h"

namespace glintwave {

// The running program's file, as the kernel names it in /proc/self/exe (or, for a test, the
// target of another link).
class ProcOwnExecutable final : public OwnExecutable {
 public:
  explicit ProcOwnExecutable(std::string link = "/proc/self/exe") : link_(std::move(link)) {}

  Result<std::string> path() const override;

 private:
  std::string link_;
};

}  // namespace glintwave
