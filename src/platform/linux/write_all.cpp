/*
 * Loops over write(2), dropping from the view what each call took; empty input returns without a
 * call.
 */
#include "platform/linux/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace glintwave {

std::optional<std::error_code> writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return std::error_code(written < 0 ? errno : EIO, std::generic_category());
    // After 3 of 10 bytes, the next round writes the remaining 7.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

}  // namespace glintwave
