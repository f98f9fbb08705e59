#pragma once

#include <optional>
#include <string>

#include "platform/failure.h"

namespace glintwave {

// The user's Trash, as the desktop's file manager keeps it.
class Trash {
 public:
  virtual ~Trash() = default;

  // Moves a file or folder to the Trash: an entry on the home folder's file system goes to the
  // home Trash, whose folders are created when missing. Nothing on success; otherwise why, and the
  // entry stays where it was. It may be called from any thread.
  [[nodiscard]] virtual std::optional<Failure> moveToTrash(const std::string& path) const = 0;
};

}  // namespace glintwave
