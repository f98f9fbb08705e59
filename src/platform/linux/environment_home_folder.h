#pragma once

#include "platform/home_folder.h"

namespace glintwave {

// The home folder as a Unix program finds it: $HOME when it is set and absolute, otherwise the
// password database entry of the effective user. It holds no state.
class EnvironmentHomeFolder final : public HomeFolder {
 public:
  Result<std::string> path() const override;
};

}  // namespace glintwave
