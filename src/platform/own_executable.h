#pragma once

#include <string>

#include "platform/failure.h"

namespace glintwave {

// The running program's own file, the one-file counterpart of an application bundle.
class OwnExecutable {
 public:
  virtual ~OwnExecutable() = default;

  // The absolute path of the program's file; a Failure when the system does not tell.
  virtual Result<std::string> path() const = 0;
};

}  // namespace glintwave
