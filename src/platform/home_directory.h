#pragma once

#include <string>

namespace glintwave {

// The current user's home folder: $HOME when it is set and absolute, otherwise the password
// database entry of the effective user; empty when neither gives one, or when the one given leads
// to the root folder itself, however it is spelled, which holds no user's files.
std::string platformHomeDirectory();

}  // namespace glintwave
