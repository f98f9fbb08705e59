#include "app/machine.h"

namespace glintwave {

const std::string& Machine::home() {
  std::call_once(homeOnce_, [this] {
    const auto path = homeFolder.path();
    home_ = path ? *path : std::string();
  });
  return home_;
}

}  // namespace glintwave
