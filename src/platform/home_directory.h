#pragma once

#include <string>

namespace glintwave {

// The current user's home folder: $HOME when it is set and absolute, otherwise the password
// database entry of the effective user; empty when neither gives one.
std::string platformHomeDirectory();

}  // namespace glintwave
