#pragma once

#include <string>

#include "platform/failure.h"

namespace glintwave {

// The current user's home folder, as the system names it. It answers one question and keeps
// nothing; the program's entry reads it once.
class HomeFolder {
 public:
  virtual ~HomeFolder() = default;

  // The absolute path of the home folder; a Failure when the system names none, or one that
  // leads to the root folder itself, which holds no user's files.
  virtual Result<std::string> path() const = 0;
};

}  // namespace glintwave
