#pragma once

#include <string>

namespace glintwave {

// Whether an installed package of the system's package manager holds the file at `path`, as
// dpkg-query answers: that path exactly, never a pattern. False when the path is not absolute, when
// the system has no dpkg or when dpkg cannot answer. `adminFolder` names a dpkg database other than
// the system's; empty means the system's.
bool installedByPackageManager(const std::string& path, const std::string& adminFolder = {});

}  // namespace glintwave
