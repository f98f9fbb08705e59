#pragma once

#include <optional>
#include <string>

namespace glintwave {

// Moves a file or folder to the user's Trash the way the desktop's file manager does: an entry on
// the home folder's file system goes to the home Trash, whose folders are created when missing.
// Nothing on success; otherwise the reason, and the entry stays where it was.
std::optional<std::string> moveToTrash(const std::string& path);

}  // namespace glintwave
