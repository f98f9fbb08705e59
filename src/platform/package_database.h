#pragma once

#include <string>

#include "platform/failure.h"

namespace glintwave {

// The system's package manager, asked which package holds a file.
class PackageDatabase {
 public:
  virtual ~PackageDatabase() = default;

  // Whether an installed package holds the file at `path`: that path exactly, never a pattern. A
  // Failure when the path is not absolute or the package manager cannot answer.
  virtual Result<bool> holds(const std::string& path) const = 0;
};

}  // namespace glintwave
