#pragma once

#include <optional>
#include <string_view>
#include <system_error>

namespace glintwave {

// Writes all of `bytes` to `descriptor`, again after an interrupted or partial write; the error of
// the write that failed, if one did (EIO for a write that wrote nothing). It makes no allocation
// and no call but write(2), so a child process may use it between fork and exit.
std::optional<std::error_code> writeAll(int descriptor, std::string_view bytes);

}  // namespace glintwave
