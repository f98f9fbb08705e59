#pragma once

#include <chrono>
#include <optional>

namespace glintwave {

// What a wait on a descriptor came to.
enum class Readable { yes, timedOut, failed };

// Waits until `descriptor` has bytes to read or has ended, or until `deadline` when there is one;
// a wait that a signal interrupted goes on. It makes no allocation, so a child process may use it.
Readable awaitReadable(int descriptor,
                       std::optional<std::chrono::steady_clock::time_point> deadline);

// The whole milliseconds left until `deadline`, rounded up, as poll(2) takes them; 0 once it has
// passed.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace glintwave
