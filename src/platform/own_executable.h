#pragma once

#include <string>

namespace glintwave {

// The path of the running program's own file, the one-file counterpart of an application bundle;
// empty when the system does not tell.
std::string ownExecutablePath();

}  // namespace glintwave
