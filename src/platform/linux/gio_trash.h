#pragma once

#include "platform/trash.h"

namespace glintwave {

// The desktop's own freedesktop.org Trash, through GIO, which is opened on the first move. It
// holds no state of its own.
class GioTrash final : public Trash {
 public:
  [[nodiscard]] std::optional<Failure> moveToTrash(const std::string& path) const override;
};

}  // namespace glintwave
