#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace glintwave::testing {

// Sets HOME (or unsets it, given nothing) for one scope and restores the old value afterwards.
class ScopedHome {
 public:
  explicit ScopedHome(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("HOME"))
      saved_ = old;
    value ? ::setenv("HOME", value->c_str(), 1) : ::unsetenv("HOME");
  }
  ~ScopedHome() { saved_ ? ::setenv("HOME", saved_->c_str(), 1) : ::unsetenv("HOME"); }

  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace glintwave::testing
